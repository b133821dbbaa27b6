// Copy as another program on the desktop sees it: a result of 100,000,000
// digits copied with Ctrl+C is the clipboard's by the time the key's work
// returns, and a program that reads the clipboard right after gets the new
// text whole, five times in a row. Needs an X server with a window manager
// and xclip (window_manager_test.sh runs it so); skipped elsewhere.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "big_text_edit.h"
#include "frm_main.h"
#include "qt_runtime.h"

namespace vantorel {
namespace {

// What xclip reads from the clipboard; the event loop runs meanwhile, so
// that the window can answer it.
QByteArray readClipboard() {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    QElapsedTimer timer;
    timer.start();
    QByteArray read;
    while (xclip.state() != QProcess::NotRunning && timer.elapsed() < 120'000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        read += xclip.readAllStandardOutput();
    }
    read += xclip.readAllStandardOutput();
    return read;
}

// Another program owns the clipboard (xclip stays to serve it until someone
// else takes it). xclip takes it from a child it forks, which may do so a
// moment after the command has returned: the window waits until it has lost
// the clipboard, and until the clipboard reads "previous".
bool anotherProgramOwnsTheClipboard() {
    QProcess::execute(QStringLiteral("sh"),
                      {QStringLiteral("-c"), QStringLiteral("printf previous | xclip -selection clipboard -i")});
    return QTest::qWaitFor([] { return !QGuiApplication::clipboard()->ownsClipboard(); }, 10'000) &&
           QTest::qWaitFor([] { return readClipboard() == "previous"; }, 10'000);
}

TEST(Clipboard, AHundredMillionDigitsCopiedAreReadWholeRightAfterTheKey) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (window_manager_test.sh)";
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xclip and xdotool";
    runtime::QtRuntime rt;
    frmMain window(rt);
    window.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* result = window.findChild<BigTextEdit*>(QStringLiteral("result"));
    auto* copy = window.findChild<QAction*>(QStringLiteral("mnuEditCopy"));
    ASSERT_NE(copy, nullptr);
    QByteArray digits(100'000'000, '0');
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
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+c")}), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return copied.count() > 0; }, 10'000));
        const QByteArray read = readClipboard();
        EXPECT_EQ(read.size(), digits.size()) << "round " << round;
        EXPECT_TRUE(read == digits) << "round " << round;
    }
}

}  // namespace
}  // namespace vantorel
