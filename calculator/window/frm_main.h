// The calculator window: two operand fields, the result field, the operation
// buttons, a toolbar, a status bar and the menus, over a background picture.
//
// Each command's logic (commands.h) runs on the command runner's worker
// thread so the window keeps repainting, moving and resizing while it
// computes; while it runs the fields take no edits, the buttons start nothing
// and Esc stops it. Every step the command takes on the window, and every
// message or input box, is carried out on the user-interface thread in the
// command's order, except that a status text a newer one replaced before the
// window got to it is skipped (command_runner.h).
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolBar>

#include <cstdint>
#include <functional>
#include <memory>

#include "big_text_edit.h"
#include "busy_pointer.h"
#include "command_runner.h"
#include "commands.h"
#include "ui_runtime.h"
#include "twips.h"

class QShortcut;

namespace vantorel {

class PictureButton;
class StatusBar;
class Announcer;
class frmAbout;
enum class HelpCommand : std::uint32_t;  // help_window.h

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(runtime::Runtime& rt, QWidget* parent = nullptr);
    ~frmMain() override;

    // Loads the window on its first showing (Form_Load), then shows it.
    void Show();

    // Handlers, named after the control and the event.
    void Form_Load();
    void zahl1_GotFocus();
    void zahl2_GotFocus();
    void addition_Click();
    void subtraktion_Click();
    void multi_Click();
    void division_Click();
    void powerof_Click();
    void change_Click();
    void powerof_KeyDown(int keyCode, int shift);
    void tbToolBar_ButtonClick(const QString& key);
    void mnuFileExit_Click();
    void mnuFilePrint_Click();
    void mnuEditCut_Click();
    void mnuEditCopy_Click();
    void mnuEditPaste_Click();
    void mnuHelpContents_Click();
    void mnuHelpSearch_Click();
    void mnuHelpAbout_Click();

    // The how-manieth window of the user's running calculators this is, from
    // 0: a later one opens offset by as many caption heights, so that it does
    // not hide the others. Set before Show.
    void setInstance(int index) { m_instance = index; }
    // Whether the restored placement is in force: the window is shown, its
    // frame (if the desktop draws one) is known, and the stored outer
    // rectangle is applied with it.
    bool placementSettled() const { return m_placementSettled; }

    bool commandRunning() const { return m_runner.busy(); }
    // The flag a running command's arithmetic watches (Esc raises it): for
    // tests that stop a command at a chosen check (StopCheckProbe).
    std::atomic<bool>& commandStopFlag() { return m_runner.stopFlag(); }
    frmAbout* aboutDialog() const { return m_about; }
    QString statusText() const;

signals:
    // Each text the status line shows, in order. A status a command replaced
    // before the window got to show it is skipped.
    void statusShown(const QString& text);
    void commandFinished();
    void placementApplied();

protected:
    void closeEvent(QCloseEvent* event) override;  // Form_Unload
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class WindowSurface;

    void buildWindow();  // frm_main_build.cpp
    void buildMenus();
    void buildToolbar();
    // The toolbar's icons for the current palette (dark ink lightened on a dark one).
    void refreshToolbarIcons();
    void buildControls();
    void layoutClientArea();
    // The stored outer rectangle, offset for a later instance and brought
    // within the screen, applied over a frame of these margins.
    void applyPlacement(const QMargins& frame);
    void watchFrame();
    void takeLateFrame();
    QRect outerGeometry() const;
    void runCommand(std::function<void(Commands&)> command);
    void onCommandFinished();
    // Esc while a command runs.
    void stopCommand();
    void setPointer(int pointer);
    BigTextEdit* focusedField() const;
    void showFieldMenu(BigTextEdit* field, QPoint globalPos);
    void showHelp(HelpCommand command);

    runtime::Runtime& m_rt;
    Twips m_twips;
    CommandRunner m_runner;
    UiRuntime m_uiRuntime{m_rt, m_runner};
    std::unique_ptr<WindowSurface> m_surface;
    std::unique_ptr<Commands> m_commands;
    BusyPointer m_busyPointer{this};
    QShortcut* m_stopShortcut = nullptr;
    bool m_loaded = false;
    int m_instance = 0;
    QRect m_storedOuter;  // as read on loading, in pixels
    QRect m_placedOuter;  // where applyPlacement put it
    bool m_frameApplied = false;
    // Placed without a frame because none came in time: a frame that comes
    // later (a loaded machine, a slow window manager) places it again.
    bool m_lateFrameAwaited = false;
    bool m_placementSettled = false;
    QTimer m_frameWatch;  // until the desktop's frame is known and in force
    QElapsedTimer m_sinceShown;
    frmAbout* m_about = nullptr;  // created on first use
    Announcer* m_announcer = nullptr;
    bool m_resultArrived = false;  // during the command running

    QList<QPixmap> imlIcons;
    QWidget* m_client = nullptr;
    QLabel* Image1 = nullptr;
    QToolBar* tbToolBar = nullptr;
    StatusBar* sbStatusBar = nullptr;
    BigTextEdit* zahl1 = nullptr;
    BigTextEdit* zahl2 = nullptr;
    BigTextEdit* result = nullptr;
    PictureButton* addition = nullptr;
    PictureButton* subtraktion = nullptr;
    PictureButton* multi = nullptr;
    PictureButton* division = nullptr;
    PictureButton* powerof = nullptr;
    PictureButton* change = nullptr;
};

}  // namespace vantorel
