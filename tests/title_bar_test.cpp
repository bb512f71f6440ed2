#include "Form1.h"
#include "Picture1.h"
#include "TitleBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

// How GoogleTest shows a position and a colour in a failure.
void PrintTo(const QPointF& point, std::ostream* out) {
    *out << "(" << point.x() << ", " << point.y() << ")";
}
void PrintTo(const QColor& colour, std::ostream* out) {
    *out << "(" << colour.red() << ", " << colour.green() << ", " << colour.blue() << ")";
}

namespace {

// Queues a mouse event for `widget` as the window system would, for the next pass of event
// processing; a motion is made with the left button held. Qt 6 keeps one shared record of the
// pointer's latest event, so an event made ahead of its delivery would show the position of the
// last one made: each is made as it is delivered.
void postMouseEvent(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button) {
    QMetaObject::invokeMethod(
        &widget,
        [&widget, type, at, button] {
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                          : type == QEvent::MouseMove        ? Qt::LeftButton
                                                                             : button;
            QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
            QApplication::sendEvent(&widget, &event);
        },
        Qt::QueuedConnection);
}

// The real window as every desktop gets it: Vantrel's own title bar over the picture area.
class OwnTitleBarTest : public ::testing::Test {
  protected:
    Form1 form{[this] { ++ends; }};
    TitleBar& titleBar = *form.titleBar();
    Picture1& picture = *form.picture1();
    int ends = 0;

    int titleHeight() const { return titleBar.height(); }

    void send(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
};

// The title bar as drawn, and where its title's pixels lie (the text is drawn in another colour
// than the bar).
struct DrawnBar {
    QImage image;
    QRgb bar;
    QRect text;
};
DrawnBar draw(TitleBar& titleBar) {
    DrawnBar drawn{titleBar.grab().toImage(), 0, {}};
    drawn.bar = drawn.image.pixel(0, 0);
    for (int y = 0; y < drawn.image.height(); ++y) {
        for (int x = 0; x < drawn.image.width(); ++x) {
            if (drawn.image.pixel(x, y) != drawn.bar) {
                drawn.text |= QRect(x, y, 1, 1);
            }
        }
    }
    return drawn;
}

TEST_F(OwnTitleBarTest, WindowIsTheTitleBarAndThePictureInABorderLine) {
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint)) << "no frame from Qt";
    EXPECT_GE(titleHeight(), 12);
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.size(), QSize(1 + 277 + 1, 1 + titleHeight() + 522 + 1));
    EXPECT_EQ(titleBar.geometry(), QRect(1, 1, 277, titleHeight()));
    // The picture area keeps its own geometry and scale, and only 277 x 522 of it shows.
    EXPECT_EQ(picture.geometry(), QRect(0, 0, 277, 768));
    EXPECT_EQ(picture.mapTo(&form, QPoint(0, 0)), QPoint(1, 1 + titleHeight()));
    EXPECT_EQ(picture.parentWidget()->size(), QSize(277, 522));
    EXPECT_EQ(form.focusWidget(), &picture);
    EXPECT_EQ(titleBar.focusPolicy(), Qt::NoFocus);
}

// The bar is as tall as the font it is drawn in needs, whatever the desktop's font, and when that
// font changes while the program runs, the window follows: the picture area stays right under the
// bar, 277 x 522 and unscaled, and the window keeps a fixed size that holds both.
TEST_F(OwnTitleBarTest, WindowFollowsTheTitleBarWhenTheApplicationFontChanges) {
    const QFont desktopFont = QApplication::font();
    QFont font = desktopFont;
    int lastHeight = 0;
    for (const qreal pointSize : {6.0, 16.0}) {
        font.setPointSizeF(pointSize);
        QApplication::setFont(font);
        QApplication::processEvents(); // where the new font reaches the window
        const int height = titleHeight();
        EXPECT_GT(height, lastHeight) << pointSize << " pt: the bar did not follow the font";
        EXPECT_GE(height, QFontMetrics(titleBar.titleFont(277)).height())
            << pointSize << " pt: the title is clipped";
        EXPECT_EQ(titleBar.geometry(), QRect(1, 1, 277, height)) << pointSize << " pt";
        EXPECT_EQ(picture.mapTo(&form, QPoint(0, 0)), QPoint(1, 1 + height)) << pointSize << " pt";
        EXPECT_EQ(picture.parentWidget()->geometry(), QRect(1, 1 + height, 277, 522))
            << pointSize << " pt";
        EXPECT_EQ(form.size(), QSize(1 + 277 + 1, 1 + height + 522 + 1)) << pointSize << " pt";
        EXPECT_EQ(form.minimumSize(), form.size()) << pointSize << " pt";
        EXPECT_EQ(form.maximumSize(), form.size()) << pointSize << " pt";
        lastHeight = height;
    }
    QApplication::setFont(desktopFont);
}

TEST_F(OwnTitleBarTest, TitleBarHasNoButtonsAndNoMenu) {
    EXPECT_TRUE(titleBar.findChildren<QWidget*>().isEmpty());
    EXPECT_TRUE(form.findChildren<QAbstractButton*>().isEmpty());
    EXPECT_EQ(titleBar.contextMenuPolicy(), Qt::NoContextMenu);
    // The ends of the bar, where buttons or a window menu would be, are the bar's colour alone.
    const DrawnBar drawn = draw(titleBar);
    ASSERT_FALSE(drawn.text.isEmpty()) << "no title drawn";
    EXPECT_GE(drawn.text.left(), 6);
    EXPECT_LE(drawn.text.right(), 277 - 1 - 6);
}

// Each point of the window, and the widget that gets the pointer there.
TEST_F(OwnTitleBarTest, PointerGoesToTheTitleBarAboveThePictureAndToThePictureBelow) {
    struct Case {
        const char* where;
        QPoint at;
        QWidget* widget;
    };
    const int top = 1 + titleHeight(); // the picture's first row
    const Case cases[] = {
        {"the border's corner", {0, 0}, nullptr},
        {"the title bar's left end", {1, 1}, &titleBar},
        {"the title bar's middle", {139, titleHeight() / 2}, &titleBar},
        {"the title bar's last row, right end", {277, top - 1}, &titleBar},
        {"the picture's top-left pixel", {1, top}, &picture},
        {"the picture's last visible pixel", {277, top + 521}, &picture},
        {"the bottom border", {100, top + 522}, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(form.childAt(c.at), c.widget) << c.where;
    }
}

TEST_F(OwnTitleBarTest, ClicksAndDoubleClicksOnTheTitleBarAreNotClicksOnThePicture) {
    const QPoint middle(139, titleHeight() / 2);
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        send(titleBar, QEvent::MouseButtonPress, middle, button);
        send(titleBar, QEvent::MouseButtonRelease, middle, button);
        send(titleBar, QEvent::MouseButtonDblClick, middle, button);
        send(titleBar, QEvent::MouseButtonRelease, middle, button);
        send(titleBar, QEvent::MouseMove, middle + QPoint(20, 0), button);
    }
    EXPECT_EQ(form.state.nm, 0) << "scrub mode toggled";
    EXPECT_EQ(form.state.k, 0.0f) << "speed set";
    EXPECT_EQ(ends, 0) << "the program ended";
    // The picture under it still clicks, in its own coordinates.
    send(picture, QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton);
    send(picture, QEvent::MouseButtonRelease, {0, 0}, Qt::LeftButton);
    EXPECT_EQ(form.state.nm, 1);
}

// A press on the title bar is a drag or a click depending on what else the same pass of event
// processing brings. Each case is the input the window system delivers, pass by pass, queued for
// the pass at the end of a tick, and the move the bar asks for at the end of each pass: from where
// the left button went down, or none.
class TitleBarDragTest : public OwnTitleBarTest {
  protected:
    struct Input {
        QEvent::Type type;
        QPoint at; // on the title bar, or on the picture where onPicture
        Qt::MouseButton button = Qt::LeftButton;
        bool onPicture = false;
    };
    struct Case {
        const char* what;
        std::vector<std::vector<Input>> passes;
        std::vector<std::optional<QPoint>> moveFrom; // after each pass
    };
    static Input press(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        return {QEvent::MouseButtonPress, at, button};
    }
    static Input release(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        return {QEvent::MouseButtonRelease, at, button};
    }

    std::vector<QPointF> moves;

    void SetUp() override {
        form.load();
        QObject::connect(&titleBar, &TitleBar::dragged,
                         [this](QPointF pressedAt) { moves.push_back(pressedAt); });
    }
    void post(const Input& input) {
        QWidget& widget = input.onPicture ? static_cast<QWidget&>(picture) : titleBar;
        postMouseEvent(widget, input.type, input.at, input.button);
    }
};

TEST_F(TitleBarDragTest, APressStillHeldAtTheEndOfThePassMovesTheWindowFromThePress) {
    const QPoint left(20, 5), middle(139, 5);
    const Input motionAway{QEvent::MouseMove, {200, 40}, Qt::NoButton};
    const Case cases[] = {
        {"a quick click: press and release in one pass", {{press(middle), release(middle)}}, {{}}},
        {"a press held past the pass", {{press(middle)}, {release(middle)}}, {middle, {}}},
        {"a press and a motion away in one pass: from the press, not the pointer",
         {{press(left), motionAway}},
         {left}},
        {"a click and then a press held, in one pass: from the second press",
         {{press(left), release(left), press(middle)}},
         {middle}},
        {"a press held while the right button clicks",
         {{press(left), press(middle, Qt::RightButton), release(middle, Qt::RightButton)}},
         {left}},
        {"a double-click",
         {{press(left), release(left), {QEvent::MouseButtonDblClick, left}, release(left)}},
         {{}}},
        {"the right button held", {{press(middle, Qt::RightButton)}}, {{}}},
        {"a press held on the picture",
         {{{QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, true}}},
         {{}}},
    };
    for (const Case& c : cases) {
        for (std::size_t pass = 0; pass < c.passes.size(); ++pass) {
            for (const Input& input : c.passes[pass]) {
                post(input);
            }
            moves.clear();
            form.state.k = -1; // no pause
            form.runTick();
            std::vector<QPointF> expected;
            if (c.moveFrom[pass]) {
                expected.push_back(titleBar.mapToGlobal(QPointF(*c.moveFrom[pass])));
            }
            EXPECT_EQ(moves, expected) << c.what << ", after pass " << pass + 1;
        }
    }
    EXPECT_EQ(ends, 0);
}

// The passes while the frames load end presses the same way.
TEST(TitleBarDragWhileLoadingTest, APressStillHeldMovesTheWindowAndAClickDoesNot) {
    const QPoint at(139, 5);
    for (const bool released : {false, true}) {
        Form1 form{[] {}};
        TitleBar& titleBar = *form.titleBar();
        int moves = 0;
        QObject::connect(&titleBar, &TitleBar::dragged, [&](QPointF pressedAt) {
            ++moves;
            EXPECT_EQ(pressedAt, titleBar.mapToGlobal(QPointF(at)));
        });
        postMouseEvent(titleBar, QEvent::MouseButtonPress, at, Qt::LeftButton);
        if (released) {
            postMouseEvent(titleBar, QEvent::MouseButtonRelease, at, Qt::LeftButton);
        }
        form.load();
        EXPECT_EQ(moves, released ? 0 : 1) << (released ? "a click" : "a press held");
    }
}

// The window system takes the release that ends a move, and Qt may never learn of it. Its widgets
// would then go on taking the pointer for the bar's, and the pointer's motions would reach nothing
// until the next press, whether they come with no button held (X11) or, as Qt 6.4 sends them on
// Wayland, with the left button still held. Once the bar has asked for a move they reach what is
// under the pointer; before, and after a new press on the bar, the bar keeps them.
TEST(TitleBarAfterAMoveTest, ThePointersMotionsReachWhatIsUnderIt) {
    struct Case {
        const char* what;
        bool moveAsked;    // the press was still held at the end of a pass: a move was asked for
        bool pressedAgain; // then a new press on the bar, still held
        Qt::MouseButtons held;
        bool reachesPicture;
    };
    const Case cases[] = {
        {"after a move, no button held (X11)", true, false, Qt::NoButton, true},
        {"after a move, the button still held for Qt (Wayland, Qt 6.4)", true, false,
         Qt::LeftButton, true},
        {"a press not yet a move", false, false, Qt::LeftButton, false},
        {"after a move, a new press on the bar", true, true, Qt::LeftButton, false},
    };
    const QPoint pictureTopLeft(2, 2);
    // The speed a motion straight to the picture's top-left sets.
    float fastK = 0;
    {
        Form1 form{[] {}};
        Picture1& picture = *form.picture1();
        QMouseEvent motion(QEvent::MouseMove, pictureTopLeft, picture.mapToGlobal(pictureTopLeft),
                           Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&picture, &motion);
        fastK = form.state.k;
    }
    ASSERT_NE(fastK, 0.0f);
    for (const Case& c : cases) {
        Form1 form{[] {}};
        form.winId(); // the window, not shown: the first exposure would start the loop
        form.load();
        QWindow& window = *form.windowHandle();
        // What the window system delivers to the window, as Qt's platform plugin would.
        const auto deliver = [&](QEvent::Type type, QWidget& over, QPoint at,
                                 Qt::MouseButtons buttons) {
            const QPointF inWindow = over.mapTo(&form, QPointF(at));
            QMouseEvent event(type, inWindow, inWindow, over.mapToGlobal(QPointF(at)),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(&window, &event);
        };
        TitleBar& titleBar = *form.titleBar();
        deliver(QEvent::MouseButtonPress, titleBar, {139, 5}, Qt::LeftButton);
        if (c.moveAsked) {
            form.state.k = -1; // no pause
            form.runTick();
            form.state.k = 0;
        }
        if (c.pressedAgain) {
            deliver(QEvent::MouseButtonPress, titleBar, {139, 5}, Qt::LeftButton);
        }
        deliver(QEvent::MouseMove, *form.picture1(), pictureTopLeft, c.held);
        EXPECT_EQ(form.state.k, c.reachesPicture ? fastK : 0.0f) << c.what;
    }
}

// However large the desktop's font, the whole title shows: a cut title would hide controls. A font
// may be sized in points or in pixels; either shrinks.
TEST_F(OwnTitleBarTest, TitleIsWholeWhateverTheFont) {
    struct Case {
        const char* font;
        qreal pointSize; // or, where 0, the pixel size
        int pixelSize;
    };
    const Case cases[] = {{"small", 7, 0}, {"usual", 10, 0},           {"large", 16, 0},
                          {"huge", 40, 0}, {"usual in pixels", 0, 13}, {"huge in pixels", 0, 50}};
    for (const Case& c : cases) {
        QFont font = titleBar.font();
        if (c.pointSize > 0) {
            font.setPointSizeF(c.pointSize);
        } else {
            font.setPixelSize(c.pixelSize);
        }
        titleBar.setFont(font);
        const QFont titleFont = titleBar.titleFont(277);
        EXPECT_LE(QFontMetrics(titleFont).horizontalAdvance(Form1::title), 277 - 2 * 6) << c.font;
        if (c.pointSize > 0) {
            EXPECT_LE(titleFont.pointSizeF(), c.pointSize) << c.font;
        } else {
            EXPECT_LE(titleFont.pixelSize(), c.pixelSize) << c.font;
        }
        const DrawnBar drawn = draw(titleBar);
        EXPECT_GE(drawn.text.left(), 1) << c.font << ": title cut at the left";
        EXPECT_LE(drawn.text.right(), 275) << c.font << ": title cut at the right";
        EXPECT_LE(drawn.text.bottom(), titleBar.height() - 1) << c.font << ": title cut below";
        // The title is drawn whole, not shortened to fit: as wide as the full title in that font.
        EXPECT_NEAR(drawn.text.width(), QFontMetrics(titleFont).boundingRect(Form1::title).width(),
                    3)
            << c.font;
    }
}

// The bar is drawn in the desktop palette's colours for an active window while its window is
// active, and in those for an inactive one otherwise. A plain window holds the bar here: the
// program's own window starts its animation once it is shown.
TEST(TitleBarColoursTest, FollowTheWindowsActivation) {
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0x20, 0x60, 0xc0));
    palette.setColor(QPalette::Active, QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0xd0, 0xd0, 0xd0));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    QWidget window;
    window.setWindowTitle(Form1::title);
    window.setPalette(palette);
    TitleBar titleBar(&window);
    titleBar.setGeometry(1, 1, 277, titleBar.heightForWidth(277)); // inside the border line
    QWidget other;
    struct Case {
        const char* state;
        QWidget* active;
        QPalette::ColorGroup group;
    };
    const Case cases[] = {{"active", &window, QPalette::Active},
                          {"inactive", &other, QPalette::Inactive}};
    window.show();
    other.show();
    for (const Case& c : cases) {
        c.active->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.active)) << c.state;
        const DrawnBar drawn = draw(titleBar);
        EXPECT_EQ(QColor(drawn.bar), palette.color(c.group, QPalette::Highlight)) << c.state;
        ASSERT_FALSE(drawn.text.isEmpty()) << c.state;
        // The title is drawn in the text colour, its edges smoothed towards the bar.
        bool hasTextColour = false;
        for (int y = drawn.text.top(); y <= drawn.text.bottom(); ++y) {
            for (int x = drawn.text.left(); x <= drawn.text.right(); ++x) {
                hasTextColour |= QColor(drawn.image.pixel(x, y)) ==
                                 palette.color(c.group, QPalette::HighlightedText);
            }
        }
        EXPECT_TRUE(hasTextColour) << c.state << ": the title is not in the palette's text colour";
    }
}

QPalette paletteOf(QColor window, QColor windowText, QColor highlight, QColor highlightedText) {
    QPalette palette(windowText, window);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, highlightedText);
    return palette;
}

// Two windows side by side: the bar of the one that has just lost the keys or won them back shows
// it in the same pass of event processing that brings the news, as the animation's passes come
// only once a tick; and it is painted then and only then, never on a pass that changes nothing.
// Qt's own palette here, the same for active and inactive windows.
class TitleBarActivationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.setWindowTitle(Form1::title);
        titleBar.setGeometry(1, 1, 277, titleBar.heightForWidth(277));
        window.setFixedSize(279, titleBar.height() + 2);
        titleBar.installEventFilter(&paints);
        window.show();
        other.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        paints.count = 0;
    }

    // Counts the bar's paint events.
    struct PaintCounter : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            count += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    };

    // Passes of event processing until `active` is the active window; how many it took.
    int passesUntilActive(QWidget& active) {
        for (int pass = 1; pass <= 100; ++pass) {
            QCoreApplication::processEvents();
            if (QApplication::activeWindow() == &active) {
                return pass;
            }
        }
        return 0;
    }
    // The bar's colour on the window's surface, as the window system is given it.
    QColor barOnSurface() {
        QPaintDevice* surface = window.backingStore()->paintDevice();
        return QColor(static_cast<QImage*>(surface)->pixel(3, 3));
    }

    QWidget window;
    TitleBar titleBar{&window};
    QWidget other;
    PaintCounter paints;
};

TEST_F(TitleBarActivationTest, TheBarChangesInThePassThatBringsTheChangeAndOnlyThen) {
    const QPalette palette = QApplication::palette();
    ASSERT_TRUE(palette.isEqual(QPalette::Active, QPalette::Inactive)) << "not Qt's own palette";
    ASSERT_EQ(palette.color(QPalette::Highlight), QColor(0x30, 0x8c, 0xc6))
        << "not Qt's own palette";
    const QColor activeBar = titleColours(palette, true).bar;
    const QColor inactiveBar = titleColours(palette, false).bar;
    EXPECT_EQ(barOnSurface(), activeBar);
    for (int pass = 0; pass < 5; ++pass) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(paints.count, 0) << "repainted with nothing changed";

    struct Step {
        const char* what;
        QWidget* active;
        QColor bar;
    };
    const Step steps[] = {{"another window takes the keys", &other, inactiveBar},
                          {"and gives them back", &window, activeBar},
                          {"and takes them again", &other, inactiveBar}};
    for (const Step& step : steps) {
        const int before = paints.count;
        step.active->activateWindow();
        ASSERT_GT(passesUntilActive(*step.active), 0) << step.what << ": never active";
        EXPECT_EQ(barOnSurface(), step.bar) << step.what << ", in the same pass";
        EXPECT_EQ(titleBar.shownColours().bar, step.bar) << step.what;
        EXPECT_EQ(paints.count, before + 1) << step.what;
        for (int pass = 0; pass < 5; ++pass) {
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(paints.count, before + 1) << step.what << ": repainted once more";
    }
}

// The window system's news of the keys reaches the window before Qt's (Form1::processEvents): the
// bar shows it at once, and again when they come back. From the first news on, Qt's word changes
// nothing: it comes a pass or more later and can be stale by then, as when Qt on Wayland called a
// window active again after the keys had gone to another program's window.
TEST_F(TitleBarActivationTest, TheWindowSystemsNewsOfTheKeysShowsAtOnceAndStands) {
    const QPalette palette = QApplication::palette();
    const QColor activeBar = titleColours(palette, true).bar;
    const QColor inactiveBar = titleColours(palette, false).bar;

    titleBar.keysLost();
    EXPECT_EQ(barOnSurface(), inactiveBar) << "keys lost, Qt not told yet";
    EXPECT_EQ(paints.count, 1);
    titleBar.keysBack();
    EXPECT_EQ(barOnSurface(), activeBar) << "keys back";
    EXPECT_EQ(paints.count, 2);

    titleBar.keysLost();
    other.activateWindow();
    ASSERT_GT(passesUntilActive(other), 0);
    EXPECT_EQ(barOnSurface(), inactiveBar) << "keys lost, then Qt told";
    EXPECT_EQ(paints.count, 3) << "Qt's news repainted nothing more";
    window.activateWindow();
    ASSERT_GT(passesUntilActive(window), 0);
    EXPECT_EQ(barOnSurface(), inactiveBar)
        << "Qt calls the window active, the window system did not";
    EXPECT_EQ(paints.count, 3);
    titleBar.keysBack();
    EXPECT_EQ(barOnSurface(), activeBar) << "the keys came back";
}

// The desktop switches from a light palette to a dark one and back while the window is active: the
// bar shows the new colours after the pass in which the news came.
TEST_F(TitleBarActivationTest, APaletteChangeRepaintsTheBarInTheNewColours) {
    const QPalette light = QApplication::palette();
    const QPalette dark =
        paletteOf(QColor(0x35, 0x35, 0x35), Qt::white, QColor(0x2a, 0x82, 0xda), Qt::white);
    for (const QPalette& palette : {dark, light}) {
        QApplication::setPalette(palette);
        QCoreApplication::processEvents();
        EXPECT_EQ(barOnSurface(), titleColours(palette, true).bar)
            << (&palette == &dark ? "dark" : "light");
    }
    QApplication::setPalette(light);
}

} // namespace
