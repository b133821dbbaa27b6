// Copy as another program on the desktop sees it: a result of many digits
// (100,000,000 on X11, 10,000,000 on Wayland) copied with Ctrl+C is the
// clipboard's by the time the key's work returns, and a program that reads
// the clipboard right after gets the new text whole, five times in a row.
// Needs an X server with a window manager, xclip and xdotool
// (window_manager_test.sh runs it so), or sway with wl-clipboard and wtype
// (wayland_test.sh); skipped elsewhere.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "big_text_edit.h"
#include "frm_main.h"
#include "qt_runtime.h"

namespace vantorel {
namespace {

// How the desktop's other programs read and take the clipboard and press
// keys, on X11 and on Wayland.
struct Desktop {
    QStringList read;  // writes the clipboard's text to its output
    QString takeWith;  // a shell command: another program owns the clipboard
    QStringList pressCtrlC;
    qsizetype digits;
};

const Desktop* desktop() {
    static const Desktop x11{{"xclip", "-o", "-selection", "clipboard"},
                             "printf previous | xclip -selection clipboard -i",
                             {"xdotool", "key", "ctrl+c"},
                             100'000'000};
    static const Desktop wayland{{"wl-paste", "--no-newline"},
                                 "printf previous | wl-copy",
                                 // wtype's keyboard comes with it: the window takes it first, and the key
                                 // last.
                                 {"wtype", "-s", "300", "-M", "ctrl", "c", "-m", "ctrl", "-s", "300"},
                                 10'000'000};
    const QString platform = QGuiApplication::platformName();
    const Desktop* found = platform == QLatin1String("xcb")                ? &x11
                           : platform.startsWith(QLatin1String("wayland")) ? &wayland
                                                                           : nullptr;
    if (!found)
        return nullptr;
    for (const QStringList& command : {found->read, found->pressCtrlC}) {
        if (QStandardPaths::findExecutable(command.front()).isEmpty())
            return nullptr;
    }
    return found;
}

// What the desktop's reader reads from the clipboard, by way of a file: the
// event loop runs meanwhile, so that the window can answer it, and the window
// may write the whole text at once before it reads anything again (Qt's
// Wayland clipboard does), so the reader must not write to the window.
QByteArray readClipboard() {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("clipboard"));
    QProcess reader;
    reader.setStandardOutputFile(file);
    reader.start(desktop()->read.front(), desktop()->read.mid(1));
    QElapsedTimer timer;
    timer.start();
    while (reader.state() != QProcess::NotRunning && timer.elapsed() < 120'000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QFile read(file);
    return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
}

// Runs a command while the window goes on answering its desktop: wtype's
// keyboard comes and goes with it, and the window must take the keyboard
// before the keys arrive.
int runServingTheWindow(const QStringList& command) {
    QProcess process;
    process.start(command.front(), command.mid(1));
    while (process.state() != QProcess::NotRunning)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Another program owns the clipboard (xclip and wl-copy stay to serve it
// until someone else takes it). They take it from a child they fork, which
// may do so a moment after the command has returned: the window waits until
// it has lost the clipboard, and until the clipboard reads "previous".
bool anotherProgramOwnsTheClipboard() {
    QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), desktop()->takeWith});
    return QTest::qWaitFor([] { return !QGuiApplication::clipboard()->ownsClipboard(); }, 10'000) &&
           QTest::qWaitFor([] { return readClipboard() == "previous"; }, 10'000);
}

TEST(Clipboard, AHundredMillionDigitsCopiedAreReadWholeRightAfterTheKey) {
    if (!desktop())
        GTEST_SKIP() << "needs X11 with xclip and xdotool, or Wayland with wl-clipboard and wtype";
    runtime::QtRuntime rt;
    frmMain window(rt);
    window.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* result = window.findChild<BigTextEdit*>(QStringLiteral("result"));
    auto* copy = window.findChild<QAction*>(QStringLiteral("mnuEditCopy"));
    ASSERT_NE(copy, nullptr);
    QByteArray digits(desktop()->digits, '0');
    for (qsizetype k = 0; k < digits.size(); ++k)
        digits[k] = static_cast<char>('0' + (k * 7 + k / 1000) % 10);
    result->setPlainText(QString::fromLatin1(digits));
    QApplication::setActiveWindow(&window);
    result->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isActiveWindow(); }, 5000));
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(anotherProgramOwnsTheClipboard()) << "round " << round;
        result->setSelection(0, result->toPlainText().size());
        // The key as the desktop sends it; the reader starts the moment the
        // window has taken it.
        QSignalSpy copied(copy, &QAction::triggered);
        ASSERT_EQ(runServingTheWindow(desktop()->pressCtrlC), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return copied.count() > 0; }, 10'000));
        const QByteArray read = readClipboard();
        EXPECT_EQ(read.size(), digits.size()) << "round " << round;
        EXPECT_TRUE(read == digits) << "round " << round;
    }
}

}  // namespace
}  // namespace vantorel
