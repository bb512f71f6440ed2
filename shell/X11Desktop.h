#pragma once

class QWindow;

// What Vantrel tells an X11 window manager and asks the X server, on Qt's own connection.

// Asks the window manager for no frame at all (Vantrel draws its own title bar and border), and to
// let the user only move the window: no close, minimize or maximize, no window menu, no resizing.
// Call it before the window is first shown. Does nothing on other platforms.
void publishMoveOnlyHints(const QWindow& window);

// Whether the left mouse button is down at this moment, as the X server knows it; true where
// there is no X server to ask.
bool leftButtonDownNow();
