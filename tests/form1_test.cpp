#include "AnimationState.h"
#include "ChangeRegions.h"
#include "EmbeddedFrames.h"
#include "Form1.h"
#include "Picture1.h"
#include "Tick.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace {

// Whether `shown` has the frame's pixels, white or black, over the part of the picture area that
// the window shows.
::testing::AssertionResult showsFrame(const QImage& shown, const QImage& frame) {
    for (int y = 0; y < Form1::clientHeight; ++y) {
        for (int x = 0; x < Form1::clientWidth; ++x) {
            if ((qGray(shown.pixel(x, y)) >= 128) != (qGray(frame.pixel(x, y)) >= 128)) {
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

QImage builtInFrame(int index) {
    const auto bmp = frameBmp(index);
    return QImage::fromData(bmp.data(), static_cast<int>(bmp.size()), "BMP");
}

// The real window, with the end of the program replaced by a flag so that the test goes on.
class Form1Test : public ::testing::Test {
  protected:
    Form1 form{[this] { ++ends; }};
    Picture1& picture = *form.picture1();
    int ends = 0;

    QPixmap image(int number) const {
        return form.findChild<QLabel*>(QStringLiteral("Image%1").arg(number))->pixmap();
    }
    // The frame on screen is the picture of holder Image(index + 1), shared rather than copied.
    bool showing(int index) const {
        return picture.picture().cacheKey() == image(index + 1).cacheKey();
    }
    void type(const QString& text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(&picture, &press);
    }
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::NoButton) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent event(type, at, picture.mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&picture, &event);
    }
    // The index of the frame on screen, or -1 for none of them.
    int shownFrame() const {
        for (int index = 0; index < frameCount; ++index) {
            if (showing(index)) {
                return index;
            }
        }
        return -1;
    }
    // Queued like input from the window system, for the next pass of event processing: one
    // inside load(), or the one at the end of a tick.
    void postKey(const QString& text) {
        QApplication::postEvent(&picture, new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, text));
    }
    void postClick(QPoint at = {50, 50}) {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held =
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QApplication::postEvent(&picture,
                                    new QMouseEvent(type, at, picture.mapToGlobal(at),
                                                    Qt::LeftButton, held, Qt::NoModifier));
        }
    }
    // What animate() does before its endless loop, and then `count` ticks, each with its pause
    // left out; the frames they show.
    std::vector<int> startAndTick(int count) {
        start(form.state);
        return ticks(count);
    }
    std::vector<int> ticks(int count) {
        std::vector<int> shown;
        for (int i = 0; i < count; ++i) {
            form.state.k = -1;
            form.runTick();
            shown.push_back(shownFrame());
        }
        return shown;
    }
    // What the window system delivers for a click and for a double-click.
    void click(Qt::MouseButton button, QPoint at = {50, 50}) {
        mouse(QEvent::MouseButtonPress, at, button);
        mouse(QEvent::MouseButtonRelease, at, button);
    }
    void doubleClick(QPoint at = {50, 50}) {
        click(Qt::LeftButton, at);
        mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton);
    }
};

// The window draws its own title bar (see title_bar_test.cpp), so it asks the desktop for no frame
// and no buttons of its own, and keeps a fixed size around the 277 x 522 client area.
TEST_F(Form1Test, WindowIsFixedSizeWithTitleAndNoWayToCloseItFromTheTitleBar) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vantrel  SpaceBar+-/*mouse,. ESC"));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.size(), form.minimumSize());
    EXPECT_EQ(picture.parentWidget()->size(), QSize(277, 522));
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    for (Qt::WindowType button : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                  Qt::WindowMaximizeButtonHint, Qt::WindowSystemMenuHint}) {
        EXPECT_FALSE(flags.testFlag(button)) << button;
    }
}

TEST_F(Form1Test, PictureAreaIsTallerThanTheWindowAndTakesAllInput) {
    EXPECT_EQ(picture.geometry(), QRect(0, 0, 277, 768));
    EXPECT_EQ(form.focusWidget(), &picture);
    EXPECT_TRUE(picture.hasMouseTracking());
    for (int number = 1; number <= 24; ++number) {
        const auto* holder = form.findChild<QLabel*>(QStringLiteral("Image%1").arg(number));
        ASSERT_NE(holder, nullptr) << number;
        EXPECT_EQ(holder->parentWidget(), &picture);
        EXPECT_TRUE(holder->isHidden());
    }
}

// Each holder gets its frame as the frames load, kept at one bit a pixel: 24 pictures of about
// 19 KB rather than 600 KB each.
TEST_F(Form1Test, LoadGivesEachHolderItsFrameAtOneBitAPixel) {
    form.load();
    for (int number = 1; number <= 24; ++number) {
        const auto* holder = form.findChild<QLabel*>(QStringLiteral("Image%1").arg(number));
        EXPECT_EQ(holder->geometry(), QRect(0, 0, 280, 539)) << number;
        EXPECT_EQ(holder->pixmap().depth(), 1) << number;
        EXPECT_TRUE(showsFrame(holder->pixmap().toImage(), builtInFrame(number - 1))) << number;
    }
}

// The window's icon comes with the frames, in every size the icon theme has.
TEST_F(Form1Test, LoadGivesTheWindowItsIconInEverySize) {
    form.load();
    EXPECT_EQ(form.windowIcon().availableSizes(),
              QList<QSize>({QSize(48, 48), QSize(128, 128), QSize(256, 256)}));
}

// The picture area paints the frame pixel for pixel, whether the surface takes the two colours
// straight (32-bit pixels) or through Qt's painter (any other format).
TEST_F(Form1Test, ThePictureAreaPaintsTheFrameOnAnySurface) {
    form.load();
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied,
                                        QImage::Format_RGB16, QImage::Format_Grayscale8}) {
        for (const int index : {0, 1, 12, 23}) {
            picture.showFrame(form.screenFrames(), index);
            QImage surface(picture.size(), format);
            surface.fill(Qt::red);
            picture.render(&surface);
            EXPECT_TRUE(showsFrame(surface, builtInFrame(index)))
                << "format " << format << ", frame " << index;
        }
    }
}

// On the window's own surface, a frame put on screen through the region where it differs from
// the last one leaves exactly the new frame there, whichever way the animation moves.
TEST_F(Form1Test, RepaintingOnlyTheChangedPixelsLeavesTheNewFrameOnScreen) {
    form.load();
    Picture1 area(nullptr);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    int shown = 0;
    area.showFrame(form.screenFrames(), 0);
    for (const int next : {1, 2, 4, 3, 23, 0, 22, 12, 13, 0}) {
        area.showFrame(
            form.screenFrames(), next,
            ChangeRegions::differences(image(shown + 1).toImage(), image(next + 1).toImage()));
        shown = next;
        const QImage surface = area.screen()->grabWindow(area.winId()).toImage();
        ASSERT_TRUE(showsFrame(surface, builtInFrame(next))) << "frame " << next;
    }
}

// The area paints exactly the part it is asked to: every pixel of it from the new frame, and not
// one outside it, whatever the part's edges and however many strips of rows it spans.
TEST_F(Form1Test, RepaintingAPartOfAnyShapeChangesExactlyThatPart) {
    form.load();
    Picture1 area(nullptr);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    struct Case {
        const char* what;
        QRegion part;
    };
    const int strip = Picture1::stripRows;
    const Case cases[] = {
        {"one pixel", QRect(0, 0, 1, 1)},
        {"within one byte", QRect(3, 40, 4, 2)},
        {"odd edges across bytes", QRect(5, 100, 131, 7)},
        {"the last columns", QRect(270, 200, 7, 30)},
        {"across strips", QRect(9, strip - 3, 250, 2 * strip + 7)},
        {"two parts", QRegion(17, 15, 60, 50) + QRegion(150, 300, 91, 211)},
        {"the window's last row", QRect(0, 521, 277, 1)},
    };
    const QImage before = builtInFrame(0);
    const QImage after = builtInFrame(12);
    for (const Case& c : cases) {
        area.showFrame(form.screenFrames(), 0);
        area.showFrame(form.screenFrames(), 12, c.part);
        const QImage surface = area.screen()->grabWindow(area.winId()).toImage();
        QImage expected = before.copy();
        for (const QRect& rect : c.part) {
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    expected.setPixel(x, y, after.pixelIndex(x, y));
                }
            }
        }
        EXPECT_TRUE(showsFrame(surface, expected)) << c.what;
    }
}

TEST(Picture1Scale, PixelsMapOntoTheUserScale) {
    struct Case {
        QPointF pixels;
        QPointF user;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}},
        {{277, 768}, {14.882797f, 29.84375f}},
        {{277, 522}, {14.882797f, 20.2844238f}}, // the window's bottom-right corner
        {{-277, -768}, {-14.882797f, -29.84375f}},
        {{32767, 32767}, {1760.52209f, 1273.29443f}}, // as far out as X11 reports
    };
    for (const Case& c : cases) {
        const QPointF user = Picture1::toUserScale(c.pixels);
        EXPECT_FLOAT_EQ(user.x(), c.user.x()) << c.pixels.x();
        EXPECT_FLOAT_EQ(user.y(), c.user.y()) << c.pixels.y();
    }
}

TEST_F(Form1Test, LoadShowsFrameZeroAndTheFirstTickFrameOne) {
    form.load();
    EXPECT_TRUE(showing(0));
    EXPECT_EQ(picture.picture().size(), QSize(280, 539));
    form.state.n = 1;
    form.state.k = -1; // no pause
    form.runTick();
    EXPECT_TRUE(showing(1));
    for (int expected = 2; expected < 2 + 24; ++expected) {
        form.runTick();
        ASSERT_TRUE(showing(expected % 24)) << expected;
    }
}

TEST_F(Form1Test, TypedCharactersBecomeCommandsOneAtATime) {
    struct Case {
        const char* what;
        QString text;
        int n;
    };
    const Case cases[] = {
        {"plus", "+", Command::runForward},
        {"minus", "-", Command::runBackward},
        {"several characters: the last acts", "+-/", Command::stepBack},
        {"a letter", "q", 1},
        {"no text (Shift, F1, arrows)", "", 1},
        {"a surrogate pair", QString::fromUtf8("\xF0\x9F\x98\x80"), 1},
    };
    for (const Case& c : cases) {
        form.state.n = 1;
        type(c.text);
        EXPECT_EQ(form.state.n, c.n) << c.what;
    }
    EXPECT_EQ(ends, 0);
}

TEST_F(Form1Test, KeypadKeysActLikeTheirCharacters) {
    struct Case {
        Qt::Key key;
        int n;
    };
    for (const Case& c :
         {Case{Qt::Key_Plus, Command::runForward}, Case{Qt::Key_Minus, Command::runBackward},
          Case{Qt::Key_Asterisk, Command::stepForward}, Case{Qt::Key_Slash, Command::stepBack}}) {
        form.state.n = 1;
        QTest::keyClick(&picture, c.key, Qt::KeypadModifier);
        EXPECT_EQ(form.state.n, c.n) << c.key;
    }
}

TEST_F(Form1Test, EscapeEndsTheProgramEvenInsideOtherText) {
    QTest::keyClick(&picture, Qt::Key_Escape);
    EXPECT_EQ(ends, 1);
    type(QStringLiteral("+\x1b"));
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(form.state.n, Command::runForward);
}

TEST_F(Form1Test, PointerMotionSetsTheDelayFromItsPosition) {
    mouse(QEvent::MouseMove, {100, 300});
    // x = 14.882797 * 100 / 277, y = 29.84375 * 300 / 768
    EXPECT_NEAR(form.state.k, 4384.5, 0.1);
    mouse(QEvent::MouseMove, {0, 300});
    EXPECT_EQ(form.state.k, 0.0f);
    mouse(QEvent::MouseMove, {-40, 300}, Qt::LeftButton); // dragged out of the area
    EXPECT_LT(form.state.k, 0.0f);
    mouse(QEvent::MouseMove, {32767, 32767}, Qt::LeftButton);
    EXPECT_FLOAT_EQ(form.state.k, 156916416.0f) << "long, about 80 s, but finite";
}

TEST_F(Form1Test, ClickTogglesScrubModeAndDoubleClickEndsAfterOneToggle) {
    click(Qt::LeftButton);
    EXPECT_EQ(form.state.nm, 1);
    click(Qt::RightButton);
    EXPECT_EQ(form.state.nm, 1) << "only the left button clicks";
    mouse(QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {50, 600}, Qt::LeftButton);
    EXPECT_EQ(form.state.nm, 1) << "released outside the area: no click";
    click(Qt::LeftButton);
    EXPECT_EQ(form.state.nm, 0);
    EXPECT_EQ(ends, 0);
    doubleClick();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(form.state.nm, 1) << "the click ahead of the double-click toggled once";
}

// A click while the frames load turns scrub mode on and saves the run state before the animation
// has one. The animation starts running all the same, and the click that leaves scrub mode puts
// back the empty run state: the animation stops where it is.
TEST_F(Form1Test, AClickWhileLoadingSavesNoRunSoLeavingScrubModeStops) {
    postClick();
    form.load();
    EXPECT_EQ(form.state.nm, 1);
    EXPECT_FALSE(form.animationStarted());
    EXPECT_EQ(shownFrame(), 0);

    EXPECT_EQ(startAndTick(3), (std::vector<int>{1, 2, 3})) << "runs although in scrub mode";
    postClick(); // handled at the end of the next tick, after it has shown its frame
    EXPECT_EQ(ticks(4), (std::vector<int>{4, 4, 4, 4})) << "stops once scrub mode is left";
    EXPECT_EQ(form.state.nm, 0);
}

// A key and the click that leaves scrub mode, in one pause: both write the command for the next
// tick, and whichever comes last decides it.
struct KeyAndClickCase {
    const char* name;
    bool keyFirst;
    std::vector<int> frames; // shown by the ticks after the pause, from frame 3
};

void PrintTo(const KeyAndClickCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyAndClickInOnePause : public Form1Test,
                              public ::testing::WithParamInterface<KeyAndClickCase> {};

TEST_P(KeyAndClickInOnePause, TheLastOneDecides) {
    form.load();
    ASSERT_EQ(startAndTick(1), std::vector<int>{1}); // running forward, as at start-up
    postClick();                                     // scrub mode on: the run is saved
    ASSERT_EQ(ticks(1), std::vector<int>{2});
    ASSERT_EQ(form.state.nm, 1);

    if (GetParam().keyFirst) {
        postKey(QStringLiteral("/"));
        postClick();
    } else {
        postClick();
        postKey(QStringLiteral("/"));
    }
    ASSERT_EQ(ticks(1), std::vector<int>{3}); // shows its frame, then handles both in its pause
    EXPECT_EQ(form.state.nm, 0);
    EXPECT_EQ(ticks(3), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(
    Form1, KeyAndClickInOnePause,
    ::testing::Values(
        // The saved run is put back over the step: it runs on.
        KeyAndClickCase{"StepBackThenClickRunsOn", true, {4, 5, 6}},
        // The step comes after the run is put back: one frame back, and stopped there.
        KeyAndClickCase{"ClickThenStepBackStopsOneBack", false, {2, 2, 2}}),
    [](const ::testing::TestParamInfo<KeyAndClickCase>& info) { return info.param.name; });

TEST_F(Form1Test, ACloseRequestEndsTheProgram) {
    form.close();
    EXPECT_EQ(ends, 1);
}

// Where the program ends is seen from the outside: these run in a child process.
void reportAndExit(const Form1& form) {
    std::fprintf(stderr, "ended: started=%d l=%d\n", form.animationStarted() ? 1 : 0, form.state.l);
    std::_Exit(0);
}

TEST(Form1DeathTest, EscapeWhileLoadingEndsBeforeTheAnimationStarts) {
    EXPECT_EXIT(
        {
            Form1* form = nullptr;
            form = new Form1([&form] { reportAndExit(*form); });
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
            QApplication::postEvent(form->picture1(), escape.clone());
            form->load();
            std::fprintf(stderr, "loaded\n");
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0), "ended: started=0 l=0");
}

TEST(Form1DeathTest, ShowingTheWindowStartsTheAnimation) {
    EXPECT_EXIT(
        {
            Form1* form = nullptr;
            form = new Form1([&form] { reportAndExit(*form); });
            form->show();
            // ESC as soon as the animation has started: it is handled after the first tick.
            auto* poll = new QTimer(form);
            QObject::connect(poll, &QTimer::timeout, form, [form] {
                if (form->animationStarted()) {
                    QTest::keyClick(form->picture1(), Qt::Key_Escape);
                }
            });
            poll->start(20);
            QApplication::exec();
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0), "ended: started=1 l=1");
}

} // namespace
