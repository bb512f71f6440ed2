#include "ServerFrames.h"

#include <QGuiApplication>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// Waits until the server has carried out every request sent on `connection` so far. False when
// the connection is lost.
bool waitForServer(xcb_connection_t* connection) {
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const bool answered = reply != nullptr;
    std::free(reply);
    return answered;
}

// Vantrel's connection asks for no events; what comes in anyway (errors of requests that failed)
// has arrived before the reply just waited for, and is let go rather than left to pile up.
// False if there was an error among it.
bool dropQueuedEvents(xcb_connection_t* connection) {
    bool clean = true;
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection)) {
        clean = clean && event->response_type != 0;
        std::free(event);
    }
    return clean;
}

// The depth of `visual` on the screens of `setup`, and its description; null if it has none.
const xcb_visualtype_t* findVisual(const xcb_setup_t* setup, xcb_visualid_t visual,
                                   std::uint8_t& depth) {
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem;
             xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
                 xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id == visual) {
                    depth = depths.data->depth;
                    return visuals.data;
                }
            }
        }
    }
    return nullptr;
}

// True when the window's pixels are 24-bit colour with red, green and blue in that order, so that
// a colour's pixel is its RGB value.
bool plainColourWindow(xcb_connection_t* connection, xcb_window_t window) {
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr);
    if (attributes == nullptr) {
        return false;
    }
    const xcb_visualid_t visual = attributes->visual;
    std::free(attributes);
    std::uint8_t depth = 0;
    const xcb_visualtype_t* type = findVisual(xcb_get_setup(connection), visual, depth);
    return type != nullptr && depth == 24 && type->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
           type->red_mask == 0xff0000 && type->green_mask == 0x00ff00 &&
           type->blue_mask == 0x0000ff;
}

// The format of Qt's images of one bit a pixel whose bytes are laid out as the server lays out
// bitmaps, or QImage::Format_Invalid if neither is. Qt pads every row to 32 bits.
QImage::Format bitmapFormat(const xcb_setup_t* setup) {
    const bool bytesInBitOrder = setup->bitmap_format_scanline_unit == 8 ||
                                 setup->image_byte_order == setup->bitmap_format_bit_order;
    if (setup->bitmap_format_scanline_pad != 32 || !bytesInBitOrder) {
        return QImage::Format_Invalid;
    }
    return setup->bitmap_format_bit_order == XCB_IMAGE_ORDER_LSB_FIRST ? QImage::Format_MonoLSB
                                                                       : QImage::Format_Mono;
}

} // namespace

ServerFrames::ServerFrames(xcb_connection_t* connection, std::uint32_t window, QPoint offset)
    : connection_(connection), window_(window), offset_(offset) {}

ServerFrames::~ServerFrames() {
    // The server frees the pixmaps and the graphics context with the connection.
    xcb_disconnect(connection_);
}

std::unique_ptr<ServerFrames> ServerFrames::open(std::uint32_t window, QPoint offset, QRect clip,
                                                 const std::array<QImage, frameCount>& frames) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) {
        return nullptr;
    }
    // Qt is given no command line, so it too connected to the server DISPLAY names.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    std::unique_ptr<ServerFrames> server(new ServerFrames(connection, window, offset));
    if (xcb_connection_has_error(connection) || !plainColourWindow(connection, window)) {
        return nullptr;
    }
    const QImage::Format format = bitmapFormat(xcb_get_setup(connection));
    if (format == QImage::Format_Invalid) {
        return nullptr;
    }

    xcb_gcontext_t bitmapGc = 0;
    for (int index = 0; index < frameCount; ++index) {
        const QImage bits = frames[index].convertToFormat(format);
        const std::uint64_t requestBytes = 24 + static_cast<std::uint64_t>(bits.sizeInBytes());
        if (requestBytes > 4ULL * xcb_get_maximum_request_length(connection)) {
            return nullptr;
        }
        const xcb_pixmap_t pixmap = xcb_generate_id(connection);
        xcb_create_pixmap(connection, 1, pixmap, window, static_cast<std::uint16_t>(bits.width()),
                          static_cast<std::uint16_t>(bits.height()));
        if (bitmapGc == 0) {
            bitmapGc = xcb_generate_id(connection);
            xcb_create_gc(connection, bitmapGc, pixmap, 0, nullptr);
        }
        xcb_put_image(connection, XCB_IMAGE_FORMAT_XY_PIXMAP, pixmap, bitmapGc,
                      static_cast<std::uint16_t>(bits.width()),
                      static_cast<std::uint16_t>(bits.height()), 0, 0, 0, 1,
                      static_cast<std::uint32_t>(bits.sizeInBytes()), bits.constBits());
        server->pixmaps_[static_cast<std::size_t>(index)] = pixmap;
    }
    xcb_free_gc(connection, bitmapGc);

    // Set bits are drawn in the pictures' colour 1, clear ones in colour 0. A copy from a pixmap
    // never finds its source hidden, so the server need not report what it could not copy.
    server->gc_ = xcb_generate_id(connection);
    const std::uint32_t values[] = {frames[0].color(1) & 0xffffffU, frames[0].color(0) & 0xffffffU,
                                    0};
    xcb_create_gc(connection, server->gc_, window,
                  XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | XCB_GC_GRAPHICS_EXPOSURES, values);
    const xcb_rectangle_t clipRectangle = {
        static_cast<std::int16_t>(clip.x()), static_cast<std::int16_t>(clip.y()),
        static_cast<std::uint16_t>(clip.width()), static_cast<std::uint16_t>(clip.height())};
    xcb_set_clip_rectangles(connection, XCB_CLIP_ORDERING_UNSORTED, server->gc_, 0, 0, 1,
                            &clipRectangle);
    if (!waitForServer(connection)) {
        return nullptr;
    }
    // An error here (the window gone, the server out of memory) means some frame is not there.
    if (!dropQueuedEvents(connection)) {
        return nullptr;
    }
    server->qtConnection_ = x11->connection();
    return server;
}

bool ServerFrames::show(int index, const QRegion& changed, bool qtDrewSince) {
    if (qtDrewSince && !waitForServer(qtConnection_)) {
        return false;
    }
    const xcb_pixmap_t frame = pixmaps_.at(static_cast<std::size_t>(index));
    for (const QRect& band : changed) {
        xcb_copy_plane(
            connection_, frame, window_, gc_, static_cast<std::int16_t>(band.x()),
            static_cast<std::int16_t>(band.y()), static_cast<std::int16_t>(band.x() + offset_.x()),
            static_cast<std::int16_t>(band.y() + offset_.y()),
            static_cast<std::uint16_t>(band.width()), static_cast<std::uint16_t>(band.height()), 1);
    }
    const bool answered = waitForServer(connection_);
    dropQueuedEvents(connection_);
    return answered;
}
