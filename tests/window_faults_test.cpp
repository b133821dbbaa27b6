// Faults a user can cause around the window: a broken settings file, a broken
// help file, and closing the window while a command runs or shows a message.
// Each ends with the window intact or closed as usual, never a crash or hang.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <fstream>
#include <functional>

#include "frm_main.h"
#include "help_window.h"
#include "qt_runtime.h"
#include "scripted_runtime.h"

namespace vantorel {
namespace {

// The per-user settings file of the real runtime, in Qt's test location.
QString settingsFile() { return QSettings(QStringLiteral("Vantorel"), QStringLiteral("Vantorel")).fileName(); }

// The two numbers typed into the window's fields.
void enter(frmMain& window, const QString& a, const QString& b) {
    window.findChild<BigTextEdit*>("zahl1")->setPlainText(a);
    window.findChild<BigTextEdit*>("zahl2")->setPlainText(b);
}

void removeSettingsFile() {
    const QString path = settingsFile();
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

TEST(BrokenSettings, TheWindowOpensAtItsDefaultsAndClosesCleanly) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
    };
    const Case cases[] = {
        {"a directory", [](const QString& path) { QDir().mkpath(path); }},
        {"binary garbage",
         [](const QString& path) {
             static constexpr char kGarbage[] = "\x00\xff[Settings\n\x01MainLeft=\xfe";
             std::ofstream(path.toStdString(), std::ios::binary) << std::string(kGarbage, sizeof kGarbage - 1);
         }},
        {"values that are not numbers",
         [](const QString& path) {
             std::ofstream(path.toStdString())
                 << "[Settings]\nMainLeft=left\nMainTop=1e999\nMainWidth=nan\nMainHeight=\n";
         }},
        // A window of no size would never be mapped: nobody could see or close it.
        {"a size of nothing",
         [](const QString& path) {
             std::ofstream(path.toStdString()) << "[Settings]\nMainWidth=0\nMainHeight=-300\n";
         }},
    };
    for (const Case& c : cases) {
        removeSettingsFile();
        QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
        c.make(settingsFile());
        runtime::QtRuntime rt;
        {
            frmMain window(rt);
            window.Show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            ASSERT_TRUE(QTest::qWaitFor([&] { return window.placementSettled(); }, 5000));
            // The defaults, 1000, 360, 8070 x 7725 twips, in pixels at 96 DPI.
            if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
                EXPECT_EQ(window.frameGeometry().size(), QSize(538, 515)) << c.name;  // no position there
            else
                EXPECT_EQ(window.frameGeometry(), QRect(67, 24, 538, 515)) << c.name;
            window.close();  // saving may fail; nothing is shown
        }
    }
    removeSettingsFile();
}

TEST(BrokenHelpFile, TheHelpWindowSaysWhatIsWrong) {
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("garbage.hlp"));
    static constexpr char kBinary[] = "\x7f"
                                      "ELF\x00\x01\x02\xff\xfe";
    std::ofstream(garbage.toStdString(), std::ios::binary) << std::string(kBinary, sizeof kBinary - 1);
    for (const QString& path : {dir.path(), garbage}) {
        openHelp(nullptr, path.toStdString(), HelpCommand::Contents);
        QWidget* help = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QLatin1String("helpWindow") && top->isVisible())
                help = top;
        }
        ASSERT_NE(help, nullptr) << path.toStdString();
        const QString shown = help->findChild<QTextBrowser*>(QStringLiteral("helpPage"))->toPlainText();
        EXPECT_TRUE(shown.contains(path)) << shown.toStdString();
        help->close();
    }
}

// Closing the window in the middle of a command.
class ClosingWhileRunning : public ::testing::Test {
protected:
    std::string setting(const char* key) {
        const auto found = rt.settings().find(std::string("Vantorel/Settings/") + key);
        return found == rt.settings().end() ? "(none)" : found->second;
    }
    runtime::ScriptedRuntime rt;
};

TEST_F(ClosingWhileRunning, EachKindOfCommand) {
    struct Case {
        const char* button;
        std::string a, b, answer;
    };
    const Case cases[] = {
        {"addition", std::string(3'000'000, '9'), std::string(3'000'000, '1'), ""},
        {"subtraktion", std::string(3'000'000, '9'), std::string(3'000'000, '1'), ""},
        {"multi", std::string(30'000, '9'), std::string(30'000, '7'), ""},
        {"division", "1", "7", "3000000"},
        {"powerof", std::string(100, '7'), "9999", ""},
    };
    for (const Case& c : cases) {
        rt.settings().clear();
        rt.answer(c.answer);
        auto window = std::make_unique<frmMain>(rt);
        window->Show();
        enter(*window, QString::fromStdString(c.a), QString::fromStdString(c.b));
        QSignalSpy finished(window.get(), &frmMain::commandFinished);
        QTest::mouseClick(window->findChild<QWidget*>(c.button), Qt::LeftButton);
        window->close();
        EXPECT_FALSE(window->isVisible()) << c.button;
        EXPECT_NE(setting("MainWidth"), "(none)") << c.button;
        // The calculation ends soon after, with nothing left to show it to.
        EXPECT_TRUE(finished.count() > 0 || finished.wait(30'000)) << c.button;
        window.reset();
    }
}

// A runtime whose message box is the moment the user closes the window.
class ClosingRuntime : public runtime::ScriptedRuntime {
public:
    void msgBox(const std::string& prompt, int style, const std::optional<std::string>& title) override {
        ScriptedRuntime::msgBox(prompt, style, title);
        if (window)
            window->close();
    }
    QWidget* window = nullptr;
};

TEST(ClosingDuringAMessage, TheCommandEndsAndTheWindowCloses) {
    ClosingRuntime rt;
    auto window = std::make_unique<frmMain>(rt);
    rt.window = window.get();
    window->Show();
    enter(*window, "1", "x");
    QSignalSpy finished(window.get(), &frmMain::commandFinished);
    QTest::mouseClick(window->findChild<QWidget*>("division"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(10'000));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(rt.prompts(), std::vector<std::string>{"Error: Numbers have to be like this: 12345.789"});
    EXPECT_NE(rt.settings().find("Vantorel/Settings/MainWidth"), rt.settings().end());
}

// The desktop's close box on the window, as a window manager is asked from
// outside: wmctrl on X11; swaymsg on sway, where the window is the first view
// of this process (the box comes later). False where neither can be asked.
bool canCloseFromTheDesktop() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return !QStandardPaths::findExecutable(QStringLiteral("wmctrl")).isEmpty();
    return platform.startsWith(QLatin1String("wayland")) && qEnvironmentVariableIsSet("SWAYSOCK") &&
           !QStandardPaths::findExecutable(QStringLiteral("swaymsg")).isEmpty();
}

void closeFromTheDesktop(QWidget& window) {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QProcess::execute(QStringLiteral("wmctrl"),
                          {QStringLiteral("-i"), QStringLiteral("-c"), QString::number(window.winId())});
        return;
    }
    QProcess tree;
    tree.start(QStringLiteral("swaymsg"), {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")});
    tree.waitForFinished();
    qint64 first = -1;
    const std::function<void(const QJsonObject&)> walk = [&](const QJsonObject& node) {
        const qint64 id = node.value(QStringLiteral("id")).toInteger();
        if (node.value(QStringLiteral("pid")).toInteger() == QCoreApplication::applicationPid() &&
            (first < 0 || id < first))
            first = id;
        for (const char* children : {"nodes", "floating_nodes"}) {
            for (const QJsonValue& child : node.value(QLatin1String(children)).toArray())
                walk(child.toObject());
        }
    };
    walk(QJsonDocument::fromJson(tree.readAllStandardOutput()).object());
    QProcess::execute(QStringLiteral("swaymsg"), {QStringLiteral("[con_id=%1]").arg(first), QStringLiteral("kill")});
}

// With a real message box up, modal over the window, the desktop's close box
// on the window does nothing until the box is answered; then the command
// ends and the window closes as usual. Needs a window manager or a
// compositor to ask (window_manager_test.sh and wayland_test.sh run it so).
TEST(ClosingDuringAMessage, ARealBoxKeepsTheWindowUntilItIsAnswered) {
    if (!canCloseFromTheDesktop())
        GTEST_SKIP() << "needs an X server with a window manager and wmctrl, or sway and swaymsg";
    runtime::QtRuntime rt;
    frmMain window(rt);
    rt.setParentWindow(&window);
    window.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto closeBox = [&] { closeFromTheDesktop(window); };
    // The box runs its own event loop: what the user does while it is up is
    // done from a timer inside it.
    QElapsedTimer sinceClose;
    bool windowStayed = false, boxStayed = false, commandStayed = false, boxWithin = false;
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        if (!sinceClose.isValid()) {
            boxWithin = box->screen()->availableGeometry().contains(box->frameGeometry());
            closeBox();
            sinceClose.start();
        } else if (sinceClose.elapsed() > 300) {
            windowStayed = window.isVisible();
            boxStayed = box->isVisible();
            commandStayed = window.commandRunning();
            user.stop();
            box->accept();
        }
    });
    user.start();
    enter(window, "1", "x");
    QSignalSpy finished(&window, &frmMain::commandFinished);
    QTest::mouseClick(window.findChild<QWidget*>("division"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(20'000));
    EXPECT_TRUE(sinceClose.isValid());
    EXPECT_TRUE(windowStayed);
    EXPECT_TRUE(boxStayed);
    EXPECT_TRUE(commandStayed);
    EXPECT_TRUE(boxWithin);  // at any scale

    closeBox();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10'000));
}

// The division's decimals box, a real one, lies within the screen (at any
// scale: window_manager_test.sh and wayland_test.sh run it at 2 too);
// cancelled, it gives two decimals.
TEST(RealBoxes, TheDecimalsBoxLiesWithinTheScreen) {
    runtime::QtRuntime rt;
    frmMain window(rt);
    rt.setParentWindow(&window);
    window.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bool seen = false, within = false;
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        QTest::qWait(100);  // framed by the desktop
        seen = true;
        within = box->screen()->availableGeometry().contains(box->frameGeometry());
        user.stop();
        box->reject();
    });
    user.start();
    enter(window, "1", "3");
    QSignalSpy finished(&window, &frmMain::commandFinished);
    QTest::mouseClick(window.findChild<QWidget*>("division"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(20'000));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(within);
    EXPECT_EQ(window.findChild<vantorel::BigTextEdit*>("result")->toPlainText(), "0.33");
    window.close();
}

}  // namespace
}  // namespace vantorel
