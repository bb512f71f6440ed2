#pragma once

#include "FocusNews.h"

#include <QPointF>

class QByteArray;
class QWindow;

// What Vantrel tells the window manager: on X11 on Qt's own connection, elsewhere through Qt.

// Asks the window manager for no decoration at all (Vantrel draws its own title bar and border),
// and to let the user only move the window: no close, minimize or maximize, no window menu, no
// resizing. Call it before the window is first shown. Does nothing on other platforms.
void publishMoveOnlyHints(const QWindow& window);

// Has the window manager or the compositor move `window` with the pointer from now on, until the
// left button comes up; call it only while the button is held. On X11 the move starts from
// `pressedAt`, where the button went down (on the screen, in Qt's coordinates): the window manager
// moves the window by as much as the pointer has moved since, so the point pressed stays under the
// pointer however late the move is asked for; `scale` is the screen's (ScreenFrames::scaleOf).
// Elsewhere Qt asks the compositor, which starts the move where the pointer is.
void startSystemMove(QWindow& window, QPointF pressedAt, qreal scale);

// What a window system event, as Qt hands it to QWidget::nativeEvent (`eventType` and `message`),
// says of the window's keyboard focus: on X11 a FocusIn brings it and a FocusOut takes it away,
// except those the X server sends only because the pointer is over the window while the focus is
// elsewhere, which Qt ignores too. Any other event, and any on other platforms, says nothing.
FocusNews focusNews(const QByteArray& eventType, const void* message);
