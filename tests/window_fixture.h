// The calculator window on the offscreen platform (or under a window
// manager, as tests/window_manager_test.sh runs it, or a Wayland compositor,
// as tests/wayland_test.sh does), driven as a user drives
// it, with a scripted runtime standing in for message and input boxes: the
// fixture the window's tests share.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>

#include "big_text_edit.h"
#include "desktop.h"
#include "frm_main.h"
#include "scripted_runtime.h"

namespace vantorel {

using runtime::ScriptedRuntime;

// Wayland tells no window where it is: a window's position reads 0, 0 there.
inline bool positionsKnown() { return !onWayland(); }

class Window : public ::testing::Test {
protected:
    void SetUp() override { open(); }
    void TearDown() override { idle(); }

    void open() {
        window = std::make_unique<frmMain>(rt);
        window->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Under a window manager the stored placement is applied again once
        // the frame is known: a test moves the window after that.
        ASSERT_TRUE(QTest::qWaitFor([this] { return window->placementSettled(); }, 5000));
        QApplication::setActiveWindow(window.get());
    }

    template <typename T = QWidget>
    T* widget(const char* name) {
        T* found = window->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    BigTextEdit* field(const char* name) { return widget<BigTextEdit>(name); }
    std::string text(const char* name) { return field(name)->toPlainText().toStdString(); }
    void fields(const std::string& a, const std::string& b) {
        field("zahl1")->setPlainText(QString::fromStdString(a));
        field("zahl2")->setPlainText(QString::fromStdString(b));
    }
    void click(const char* name) { QTest::mouseClick(widget(name), Qt::LeftButton); }
    // Waits until no command runs.
    void idle() {
        if (window && window->commandRunning()) {
            QSignalSpy finished(window.get(), &frmMain::commandFinished);
            ASSERT_TRUE(finished.wait(60'000));
        }
    }
    bool imageVisible() { return widget("Image1")->isVisible(); }
    std::string setting(const char* key) {
        const auto found = rt.settings().find(std::string("Vantorel/Settings/") + key);
        return found == rt.settings().end() ? "(none)" : found->second;
    }

    ScriptedRuntime rt;
    std::unique_ptr<frmMain> window;
};

}  // namespace vantorel
