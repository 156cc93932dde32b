// SPDX-License-Identifier: GPL-3.0-or-later
// The window remembers its place: the rule that keeps a saved window on the screens there are, and
// the real window saving its geometry, split and column widths and getting them back at launch.
#include "WindowFixture.h"
#include "shell/WindowPlacement.h"
#include "ui_MainWindow.h"

#include <QHeaderView>
#include <QScreen>
#include <QSplitter>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}
QT_END_NAMESPACE

namespace camdeck {
namespace {

std::string text(const QRect& rect) {
    return ::testing::PrintToString(rect);
}

TEST(WindowPlacement, KeepsAGrabbableWindowAndBringsBackALostOne) {
    const QRect laptop(0, 0, 1440, 900);
    const QRect monitor(1440, 0, 2560, 1440); // to the laptop's right
    struct Case {
        const char* name;
        QRect saved;
        QList<QRect> screens;
        QRect expected;
    };
    const Case cases[] = {
        {"on its screen", {100, 80, 1000, 700}, {laptop}, {100, 80, 1000, 700}},
        {"partly off the right edge, its top still there",
         {1000, 80, 1000, 700},
         {laptop},
         {1000, 80, 1000, 700}},
        {"across two screens", {1000, 80, 1200, 700}, {laptop, monitor}, {1000, 80, 1200, 700}},
        {"on a monitor no longer there", {2000, 300, 1000, 700}, {laptop}, {440, 200, 1000, 700}},
        {"larger than what is left", {1600, 100, 2400, 1300}, {laptop}, {0, 0, 1440, 900}},
        {"its top above the screen", {100, -300, 800, 600}, {laptop}, {100, 0, 800, 600}},
        {"only a sliver of the top on screen", {1400, 100, 800, 600}, {laptop}, {640, 100, 800, 600}},
        {"mostly on the second of two", {3500, 1430, 600, 400}, {laptop, monitor}, {3400, 1040, 600, 400}},
        {"no screens known", {5000, 5000, 600, 400}, {}, {5000, 5000, 600, 400}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keepOnScreen(c.saved, c.screens), c.expected) << c.name;
}

// A 1920 x 1080 screen with a 32 px panel, at scale factors 1 and 2 (logical pixels), and a small one.
TEST(WindowPlacement, TheFirstWindowFitsTheScreenItOpensOn) {
    const QSize designed(1280, 820), smallest(700, 480);
    struct Case {
        const char* name;
        QRect screen;
        QSize expected;
    };
    const Case cases[] = {
        {"full HD", {0, 32, 1920, 1048}, designed},
        {"full HD at scale 2", {0, 16, 960, 524}, {944, 476}},
        {"smaller than what the window needs", {0, 0, 640, 400}, {624, 352}},
        {"a laptop", {0, 0, 1366, 736}, {1280, 688}},
        {"no screen known", {}, designed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QSize size = firstWindowSize(designed, smallest, c.screen);
        EXPECT_EQ(size, c.expected);
        if (!c.screen.isEmpty()) {
            EXPECT_LE(size.width(), c.screen.width());
            EXPECT_LE(size.height(), c.screen.height());
        }
    }
}

using WindowStateTest = testing::WindowTest;

// The offscreen platform's screen (800 x 600) is smaller than the window's designed 1280 x 820, as a
// full HD screen at scale factor 2 is: the first window fits it, controls included.
TEST_F(WindowStateTest, TheFirstWindowFitsTheScreen) {
    AppServices services;
    services.mountInfoPath = QStringLiteral("/nonexistent/mountinfo");
    services.sysClassBlock = QStringLiteral("/nonexistent/sys");
    Application app(services);
    const QRect screen = app.window()->screen()->availableGeometry();
    ASSERT_LT(screen.width(), 1280);
    EXPECT_LE(app.window()->width(), screen.width());
    EXPECT_LE(app.window()->height(), screen.height());
    EXPECT_GT(app.window()->width(), screen.width() / 2);
}

TEST_F(WindowStateTest, TheWindowComesBackWithItsSizePlaceSplitAndColumns) {
    Application& first = launch();
    MainWindow* window = first.window();
    const QRect screen = window->screen()->availableGeometry();
    const QSize size = window->minimumSizeHint().expandedTo(QSize(640, 480)) + QSize(10, 10);
    const QRect frame(screen.topLeft() + QPoint(6, 20), size);
    window->setGeometry(frame);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->geometry() == frame; })) << text(window->geometry());
    QSplitter* splitter = first.ui().splitter;
    // A list width both sides allow, other than the one it has.
    const int total = splitter->sizes()[0] + splitter->sizes()[1];
    const auto smallest = [&](int side) {
        return std::max(splitter->widget(side)->minimumSize().width(),
                        splitter->widget(side)->minimumSizeHint().width());
    };
    const int narrowest = smallest(0);
    const int widest = total - smallest(1);
    ASSERT_GT(widest, narrowest + 2);
    const int listWidth = splitter->sizes()[0] == narrowest + 1 ? narrowest + 2 : narrowest + 1;
    splitter->setSizes({listWidth, total - listWidth});
    ASSERT_EQ(splitter->sizes().front(), listWidth);
    first.tableView()->horizontalHeader()->resizeSection(VideoTableModel::titleColumn, 230);
    window->close(); // quitting writes what the window looks like now

    Application& second = launch(); // the fixture starts every window at 1280 x 820
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.window()->geometry() == frame; }))
        << text(second.window()->geometry());
    EXPECT_EQ(second.ui().splitter->sizes().front(), listWidth);
    EXPECT_EQ(second.tableView()->horizontalHeader()->sectionSize(VideoTableModel::titleColumn), 230);
}

TEST_F(WindowStateTest, AWindowSavedOnAScreenThatIsGoneOpensOnTheOneThereIs) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size(640, 480); // smaller than the window can be: it opens at its smallest
    setSetting(platform::Setting::windowFrame, QRect(screen.topRight() + QPoint(2000, 100), size));
    Application& app = launch();
    const QSize expected = size.expandedTo(app.window()->minimumSizeHint());
    ASSERT_TRUE(screen.width() >= expected.width() && screen.height() >= expected.height());
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.contains(app.window()->geometry()); }))
        << text(app.window()->geometry()) << " on " << text(screen);
    EXPECT_EQ(app.window()->size(), expected);
}

} // namespace
} // namespace camdeck
