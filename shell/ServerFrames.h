#pragma once

#include "AnimationState.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <array>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

// On X11, the frames kept in the X server, one pixmap of one bit a pixel each, and copied from
// there onto the window through a connection of Vantrel's own. A tick then sends a few small
// requests instead of the changed pixels, and waits for the server on a connection that no other
// thread reads: Qt's own connection passes every reply through a reader thread, which costs a
// tick about as much as all of Qt's drawing. What is copied this way never reaches Qt's picture
// of the window, so Form1 has Qt repaint the picture area whenever the window is exposed.
class ServerFrames {
  public:
    // Null where it cannot be used: not on X11, no second connection, a window whose pixels are
    // not plain 24-bit colour, or a server that lays bitmaps out differently from Qt's images.
    // `frames` are the pictures by index, all of one bit a pixel (QImage::Format_Mono) with the
    // same two colours; a picture's pixel (0, 0) goes to `offset` in `window`, and nothing is
    // drawn outside `clip`, both in the window's pixels.
    static std::unique_ptr<ServerFrames> open(std::uint32_t window, QPoint offset, QRect clip,
                                              const std::array<QImage, frameCount>& frames);
    ~ServerFrames();
    ServerFrames(const ServerFrames&) = delete;
    ServerFrames& operator=(const ServerFrames&) = delete;

    // Copies `changed`, in the picture's pixels, of frame `index` onto the window and returns
    // once the server has done it. Qt's connection has no order with this one: when Qt has drawn
    // on the window since the last call (`qtDrewSince`), its drawing is waited for first, so it
    // cannot land on top. False when the connection is lost; nothing is drawn then.
    bool show(int index, const QRegion& changed, bool qtDrewSince);

  private:
    ServerFrames(xcb_connection_t* connection, std::uint32_t window, QPoint offset);

    xcb_connection_t* connection_;
    xcb_connection_t* qtConnection_ = nullptr;
    std::uint32_t window_;
    QPoint offset_;
    std::uint32_t gc_ = 0;
    std::array<std::uint32_t, frameCount> pixmaps_{};
};
