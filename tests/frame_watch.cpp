// Follows what a Vantrel window shows, drawing by drawing, for the real-window tests.
//
//   frame_watch <window id> [--title-bar]    (under an X server: DISPLAY must be set)
//
// Prints the frame the window's picture shows, one line each time it changes: the frame's index,
// or ? for a picture that is no frame. The first line is what it shows at the start. It runs until
// the window is gone. With --title-bar it prints the colour of the title bar instead, at its left
// end where the bar has no text, as "red green blue" (0 to 255 each), one line each time it
// changes.
//
// The X server reports every drawing on the window (DAMAGE), and the picture is read after each
// report, so no frame is missed for being quicker than a screenshot: a frame that the program
// shows for a tick is read within that tick unless the tick is shorter than it takes to read the
// picture. At start-up speed a tick is about half a second of the program's processor time.
#include "AnimationState.h"
#include "BmpPixels.h"
#include "EmbeddedFrames.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <xcb/damage.h>
#include <xcb/xcb.h>

namespace {

// The part of a frame the window shows, under its title bar and inside its one-pixel border.
constexpr int visibleWidth = 277;
constexpr int visibleHeight = 522;
constexpr int border = 1;

// A picture as one byte a pixel, 1 for light and 0 for dark: what identifies a frame.
using Shape = std::string;

std::unordered_map<Shape, int> learnFrames() {
    std::unordered_map<Shape, int> frames;
    for (int index = 0; index < frameCount; ++index) {
        const auto bmp = frameBmp(index);
        const bench::Pixels pixels =
            bench::decodeBmp1(bmp.data(), bmp.size(), visibleWidth, visibleHeight);
        Shape shape(static_cast<std::size_t>(visibleWidth * visibleHeight), '\0');
        for (std::size_t i = 0; i < shape.size(); ++i) {
            shape[i] = static_cast<char>((pixels.rgb[i] & 0xff00) >= 0x8000);
        }
        frames.emplace(std::move(shape), index);
    }
    return frames;
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "frame_watch: %s\n", what.c_str());
    std::exit(1);
}

// How the window's pixels come back from GetImage: their size and where green lies in them. The
// frames are black and white, so green alone tells light from dark at any depth.
struct PixelLayout {
    int bytesPerPixel = 0;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
};

PixelLayout layoutOf(xcb_connection_t* connection, xcb_window_t window) {
    auto* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr);
    auto* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (attributes == nullptr || geometry == nullptr) {
        fail("no window " + std::to_string(window));
    }
    PixelLayout layout;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
         xcb_format_next(&format)) {
        if (format.data->depth == geometry->depth) {
            layout.bytesPerPixel = format.data->bits_per_pixel / 8;
        }
    }
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem;
             xcb_depth_next(&depth)) {
            for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
                 xcb_visualtype_next(&visual)) {
                if (visual.data->visual_id == attributes->visual) {
                    layout.redMask = visual.data->red_mask;
                    layout.greenMask = visual.data->green_mask;
                    layout.blueMask = visual.data->blue_mask;
                }
            }
        }
    }
    std::free(attributes);
    std::free(geometry);
    if (layout.bytesPerPixel < 2 || layout.greenMask == 0) {
        fail("cannot read the pixels of a window of this depth");
    }
    return layout;
}

// The picture the window shows now, as a Shape; empty when it cannot be read (the window is not
// on screen).
Shape pictureShape(xcb_connection_t* connection, xcb_window_t window, const PixelLayout& layout) {
    auto* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (geometry == nullptr) {
        return {};
    }
    // The picture fills the window's bottom, above the border line.
    const int top = geometry->height - border - visibleHeight;
    std::free(geometry);
    auto* image = xcb_get_image_reply(connection,
                                      xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window,
                                                    border, static_cast<std::int16_t>(top),
                                                    visibleWidth, visibleHeight, ~0u),
                                      nullptr);
    if (image == nullptr) {
        return {};
    }
    const int rowBytes = xcb_get_image_data_length(image) / visibleHeight;
    const std::uint8_t* data = xcb_get_image_data(image);
    const std::uint32_t halfGreen = layout.greenMask & ~(layout.greenMask >> 1);
    Shape shape(static_cast<std::size_t>(visibleWidth * visibleHeight), '\0');
    for (int y = 0; y < visibleHeight; ++y) {
        const std::uint8_t* row = data + static_cast<std::ptrdiff_t>(y) * rowBytes;
        for (int x = 0; x < visibleWidth; ++x) {
            std::uint32_t pixel = 0;
            for (int byte = layout.bytesPerPixel - 1; byte >= 0; --byte) {
                pixel = pixel << 8 | row[x * layout.bytesPerPixel + byte];
            }
            shape[static_cast<std::size_t>(y * visibleWidth + x)] =
                static_cast<char>((pixel & layout.greenMask) >= halfGreen);
        }
    }
    std::free(image);
    return shape;
}

// One channel of `pixel`, where `mask` says it lies, from 0 to 255.
int channel(std::uint32_t pixel, std::uint32_t mask) {
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    const std::uint32_t most = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255 / most);
}

// The colour of the title bar near its left end, half way down, as "red green blue"; empty when
// it cannot be read. The bar lies above the picture, inside the border line.
std::string barColour(xcb_connection_t* connection, xcb_window_t window,
                      const PixelLayout& layout) {
    auto* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (geometry == nullptr) {
        return {};
    }
    const int barHeight = geometry->height - 2 * border - visibleHeight;
    std::free(geometry);
    auto* image = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, border + 2,
                      static_cast<std::int16_t>(border + barHeight / 2), 1, 1, ~0u),
        nullptr);
    if (image == nullptr) {
        return {};
    }
    const std::uint8_t* data = xcb_get_image_data(image);
    std::uint32_t pixel = 0;
    for (int byte = layout.bytesPerPixel - 1; byte >= 0; --byte) {
        pixel = pixel << 8 | data[byte];
    }
    std::free(image);
    return std::to_string(channel(pixel, layout.redMask)) + " " +
           std::to_string(channel(pixel, layout.greenMask)) + " " +
           std::to_string(channel(pixel, layout.blueMask));
}

} // namespace

int main(int argc, char** argv) {
    const bool titleBar = argc == 3 && std::string(argv[2]) == "--title-bar";
    if (argc != 2 && !titleBar) {
        std::fprintf(stderr, "usage: frame_watch <window id> [--title-bar]\n");
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const std::unordered_map<Shape, int> frames = learnFrames();

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        fail("cannot connect to the X server");
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (damage == nullptr || !damage->present) {
        fail("the X server has no DAMAGE extension");
    }
    std::free(xcb_damage_query_version_reply(
        connection,
        xcb_damage_query_version(connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    const PixelLayout layout = layoutOf(connection, window);

    // One report when drawing makes the damage non-empty; subtracting it all before reading the
    // picture means any drawing after the read brings another report.
    const std::uint32_t events[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, events);
    const xcb_damage_damage_t watched = xcb_generate_id(connection);
    xcb_damage_create(connection, watched, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);

    std::string last;
    const auto look = [&] {
        xcb_damage_subtract(connection, watched, XCB_NONE, XCB_NONE);
        if (titleBar) {
            const std::string colour = barColour(connection, window, layout);
            if (!colour.empty() && colour != last) {
                std::printf("%s\n", colour.c_str());
                std::fflush(stdout);
                last = colour;
            }
            return;
        }
        const Shape shape = pictureShape(connection, window, layout);
        if (shape.empty()) {
            return; // not on screen: it is drawn anew when it comes back
        }
        const auto frame = frames.find(shape);
        const std::string shown = frame == frames.end() ? "?" : std::to_string(frame->second);
        if (shown != last) {
            std::printf("%s\n", shown.c_str());
            std::fflush(stdout);
            last = shown;
        }
    };
    look();
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        // The reports waiting are all answered by one look.
        bool drawn = false;
        for (; event != nullptr; event = xcb_poll_for_event(connection)) {
            const std::uint8_t type = event->response_type & 0x7f;
            std::free(event);
            if (type == XCB_DESTROY_NOTIFY) {
                return 0;
            }
            drawn = drawn || type == damage->first_event + XCB_DAMAGE_NOTIFY;
        }
        if (drawn) {
            look();
        }
    }
    return 0; // the X server went away
}
