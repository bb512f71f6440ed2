/*
 * Carries out the workarounds that Workarounds.h declares. Three free functions each change one Qt
 * setting or wake the event dispatcher, and keep no state of their own apart from a platform check
 * made once. PaintsQtCanDo keeps one flag between paints. The flag is cleared when a painter fails
 * to begin, and set again, with one repaint asked for, on the first paint that begins.
 * SystemMoveRelease sends one made-up release, then filters the window's events: it hands on
 * button-held motions as buttonless ones until the next press takes the filter away.
 */
#include "Workarounds.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

void keepEveryPointerMotion() {
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
}

void keepFixedSizeInSteps(QWidget& window) {
    window.setBaseSize(window.size());
    if (QWindow* native = window.windowHandle()) {
        native->setBaseSize(window.baseSize());
    }
}

void sendDrawingNow() {
    // The platform name is read on the first call and kept for every later one. On any platform
    // whose name does not start with "wayland", the call does nothing.
    static const bool sendsOnlyOnWake =
        QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (sendsOnlyOnWake) {
        emit QAbstractEventDispatcher::instance()->awake();
    }
}

bool PaintsQtCanDo::begun(const QPainter& painter, QWidget& widget) {
    if (!painter.isActive()) {
        works_ = false;
        return false;
    }
    if (!works_) {
        works_ = true;
        widget.update();
    }
    return true;
}

void SystemMoveRelease::endPress(QWindow& window, QPointF pressedAt) {
    const QPointF at = window.mapFromGlobal(pressedAt);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, pressedAt, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &release);
    // The filter goes on only after the release has been sent, so the release itself is not
    // filtered.
    window.installEventFilter(this);
}

bool SystemMoveRelease::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        watched->removeEventFilter(this); // a new press: Qt knows the buttons again
        return false;
    }
    if (event->type() != QEvent::MouseMove) {
        return false;
    }
    const auto* motion = static_cast<QMouseEvent*>(event);
    if (motion->buttons() == Qt::NoButton) {
        return false;
    }
    QMouseEvent unheld(QEvent::MouseMove, motion->position(), motion->scenePosition(),
                       motion->globalPosition(), Qt::NoButton, Qt::NoButton, motion->modifiers());
    QCoreApplication::sendEvent(watched, &unheld);
    return true;
}
