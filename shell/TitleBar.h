#pragma once

#include "TitleColours.h"
#include "Workarounds.h"

#include <QFont>
#include <QPointF>
#include <QWidget>
#include <optional>

// The title bar Vantrel draws itself on every desktop (see Form1): the window's whole title in the
// palette's title colours, and nothing else. Like the title bar a window manager draws, it shows
// whether the window is the active one, the one that gets the keys. It has no buttons and no
// menu; dragging it moves the window, and no click on it reaches the picture area.
class TitleBar : public QWidget {
    Q_OBJECT

  public:
    explicit TitleBar(QWidget* parent);

    // The colours the bar shows now (titleColours).
    const TitleColours& shownColours() const { return shown_; }

    // The widget's font in bold, made smaller where needed so that the whole title fits a bar of
    // `barWidth` pixels: a title bar that cut the title would hide some of the controls it lists.
    // A font sized in points shrinks by half points, one sized in pixels by pixels.
    QFont titleFont(int barWidth) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int barWidth) const override;
    // Call it at the end of every pass of event processing: a press of the left button on the bar
    // whose release did not come in the same pass is a drag, and the bar asks for the move now
    // (dragged). One whose release came too was a click, and does nothing.
    void endEventPass();
    // The window system has just told the window that the keys went elsewhere, or came back: the
    // bar shows it at once, and from then on follows the window system's news alone. Qt tells the
    // window a pass or more later, and its word can be stale by then (see Form1::processEvents):
    // the bar follows Qt only on a platform where nobody hears the news.
    void keysLost();
    void keysBack();

  signals:
    // The bar has just been repainted in new colours (the window became active or inactive, or the
    // palette changed), outside of any tick.
    void recoloured();
    // The bar's font has changed, and with it the height the bar needs (heightForWidth).
    void fontChanged();
    // The left button went down on the bar at `pressedAt` (on the screen) and is still held: the
    // window should move with the pointer until it comes up.
    void dragged(QPointF pressedAt);

  protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    QString title() const;
    // Whether the window has the keys, as far as the latest news tells.
    bool windowHasKeys() const { return keysHeard_.value_or(isActiveWindow()); }
    // Repaints the bar at once when the colours it should show are not those it shows.
    void followWindow();
    // Ends the press whose drag the window system now carries out (see eventFilter).
    void handOver(QPointF pressedAt);

    // Where the left button went down on the bar in this event pass, until it comes up again.
    std::optional<QPointF> pressedAt_;
    SystemMoveRelease moveRelease_;
    TitleColours shown_;
    // Whether the window has the keys, as the window system last said, where its news is heard.
    std::optional<bool> keysHeard_;
};
