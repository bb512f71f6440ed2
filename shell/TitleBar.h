#pragma once

#include <QFont>
#include <QWidget>

// The title bar Vantrel draws itself on every desktop (see Form1): the window's whole title in the
// palette's title colours, and nothing else. It has no buttons and no menu; dragging it moves the
// window, and no click on it reaches the picture area.
class TitleBar : public QWidget {
    Q_OBJECT

  public:
    explicit TitleBar(QWidget* parent);

    // The widget's font in bold, made smaller where needed so that the whole title fits a bar of
    // `barWidth` pixels: a title bar that cut the title would hide some of the controls it lists.
    // A font sized in points shrinks by half points, one sized in pixels by pixels.
    QFont titleFont(int barWidth) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int barWidth) const override;

  signals:
    // The bar's font has changed, and with it the height the bar needs (heightForWidth).
    void fontChanged();

  protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    QString title() const;
};
