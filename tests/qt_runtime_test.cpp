// The runtime over Qt on the offscreen platform: what the message and input
// boxes show, what they return, settings and the clipboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

#include <functional>

#include "qt_runtime.h"

namespace vantorel::runtime {
namespace {

// Runs `act` on the next modal dialog once it is open.
void onNextDialog(std::function<void(QWidget*)> act) {
    // A modal dialog blocks its caller but runs an event loop of its own, in which this timer
    // still fires. The call therefore has to come before the one that opens the dialog.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            // Stopped before act runs, so that a further tick cannot act on the dialog twice.
            // Deletion is deferred because the timer is still emitting the signal being handled.
            poll->stop();
            poll->deleteLater();
            act(dialog);
        }
    });
    poll->start();
}

struct Shown {
    // Starts as an icon that no test here expects, so a box that was never seen cannot pass for a
    // correct one.
    QMessageBox::Icon icon = QMessageBox::Critical;
    QString title;
    QString text;
};

Shown showMessage(QtRuntime& rt, const std::string& prompt, int style, const std::optional<std::string>& title) {
    Shown shown;
    // Capturing a local by reference works because msgBox returns only after the box is closed,
    // while shown is still alive.
    onNextDialog([&shown](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        shown = {box->icon(), box->windowTitle(), box->text()};
        box->accept();
    });
    rt.msgBox(prompt, style, title);
    return shown;
}

TEST(QtRuntime, MessageBoxIconAndTitle) {
    QtRuntime rt;
    const Shown plain = showMessage(rt, "Print Code goes here!", kStyleOkOnly, std::nullopt);
    EXPECT_EQ(plain.icon, QMessageBox::NoIcon);
    EXPECT_EQ(plain.title, "Vantorel");
    EXPECT_EQ(plain.text, "Print Code goes here!");

    const Shown info = showMessage(rt, "No help", kStyleInformation, std::string("Caption"));
    EXPECT_EQ(info.icon, QMessageBox::Information);
    EXPECT_EQ(info.title, "Caption");

    // A carriage return alone breaks the line.
    EXPECT_EQ(showMessage(rt, "first\rsecond", kStyleOkOnly, std::nullopt).text, "first\nsecond");
}

TEST(QtRuntime, InputBoxReturnsTheTextOrEmptyOnCancel) {
    QtRuntime rt;
    QString title;
    onNextDialog([&title](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        ASSERT_NE(input, nullptr);
        title = input->windowTitle();
        input->setTextValue("12");
        input->accept();
    });
    EXPECT_EQ(rt.inputBox("Give in the size of decimal numbers you want?", "Divide", ""), "12");
    EXPECT_EQ(title, "Divide");

    // Text is entered before the rejection, so the empty return shows that cancelling discards
    // what was typed.
    onNextDialog([](QWidget* dialog) {
        static_cast<QInputDialog*>(dialog)->setTextValue("12");
        static_cast<QInputDialog*>(dialog)->reject();
    });
    EXPECT_EQ(rt.inputBox("prompt", "Divide", ""), "");
}

TEST(QtRuntime, SettingsPersistPerUser) {
    // Settings outlive the process: without clearing, the 1234 saved by an earlier run would come
    // back instead of the default 1000.
    QSettings(QStringLiteral("Vantorel"), QStringLiteral("VantorelTest")).clear();
    QtRuntime rt;
    EXPECT_EQ(rt.getSetting("VantorelTest", "Settings", "MainLeft", "1000"), "1000");
    rt.saveSetting("VantorelTest", "Settings", "MainLeft", "1234");
    // Reading through a second runtime shows that the value reached the shared store and is not
    // just remembered by the object that saved it.
    QtRuntime other;
    EXPECT_EQ(other.getSetting("VantorelTest", "Settings", "MainLeft", "1000"), "1234");
}

TEST(QtRuntime, ClipboardRoundTrip) {
    QtRuntime rt;
    rt.setClipboardText("12345.789");
    EXPECT_EQ(rt.clipboardText(), "12345.789");
}

}  // namespace
}  // namespace vantorel::runtime
