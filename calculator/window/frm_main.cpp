// The calculator window: its life (placement, showing, closing) and how its
// commands run. Building the window from its layout table is
// frm_main_build.cpp; the menu, toolbar, clipboard and help commands are
// frm_main_edit.cpp.
#include "frm_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QWindow>
#include <QTimer>

#include "announcer.h"
#include "desktop.h"
#include "engine.h"
#include "large_pages.h"
#include "picture_button.h"
#include "placement.h"
#include "status_bar.h"

namespace vantorel {


// The window as the commands see it, used from the worker thread: its steps
// run on the user-interface thread (a status text only if no newer one came
// before the window got to it); only reading a field waits. Texts
// are converted on the worker, so a field of millions of digits costs the
// user-interface thread no more than handing a string over.
class frmMain::WindowSurface : public Surface {
public:
    explicit WindowSurface(frmMain& window) : w(window) {}

    std::string field1() override { return text(w.zahl1); }
    std::string field2() override { return text(w.zahl2); }
    std::string resultText() override { return text(w.result); }
    void setField1(const std::string& value) override { setText(w.zahl1, value); }
    void setResult(std::string value) override {
        w.m_runner.post([&w = w, text = toQString(value)] {
            w.result->setPlainText(text);
            w.m_resultArrived = true;
        });
    }
    void setStatus(const std::string& value) override { w.m_runner.postStatus(value); }
    void setPointer(int pointer) override {
        w.m_runner.post([&w = w, pointer] { w.setPointer(pointer); });
    }
    void setImageVisible(bool visible) override {
        w.m_runner.post([&w = w, visible] { w.Image1->setVisible(visible); });
    }

private:
    std::string text(BigTextEdit* field) {
        return toStdString(w.m_runner.call([field] { return field->toPlainText(); }));
    }
    // QString::toStdString, a block at a time so that a stop request is
    // seen while a field of millions of characters converts.
    static std::string toStdString(const QString& text) {
        constexpr qsizetype kBlock = qsizetype{1} << 20;
        std::string converted;
        converted.reserve(static_cast<size_t>(text.size()));
        for (qsizetype at = 0; at < text.size();) {
            stopIfRequested();
            qsizetype length = std::min(kBlock, text.size() - at);
            if (at + length < text.size() && text.at(at + length - 1).isHighSurrogate())
                ++length;  // keep a surrogate pair in one block
            const QByteArray block = QStringView(text).mid(at, length).toUtf8();
            converted.append(block.constData(), static_cast<size_t>(block.size()));
            at += length;
        }
        return converted;
    }
    // QString::fromStdString, a block at a time, as toStdString.
    static QString toQString(const std::string& text) {
        constexpr size_t kBlock = size_t{1} << 20;
        QString converted;
        converted.reserve(static_cast<qsizetype>(text.size()));
        for (size_t at = 0; at < text.size();) {
            stopIfRequested();
            size_t length = std::min(kBlock, text.size() - at);
            while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80)
                ++length;  // keep a character's bytes in one block
            converted.append(QString::fromUtf8(text.data() + at, static_cast<qsizetype>(length)));
            at += length;
        }
        return converted;
    }
    void setText(BigTextEdit* field, const std::string& value) {
        w.m_runner.post([field, text = toQString(value)] { field->setPlainText(text); });
    }

    frmMain& w;
};


frmMain::frmMain(runtime::Runtime& rt, QWidget* parent)
    : QMainWindow(parent),
      m_rt(rt),
      m_twips(QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInch() : 96.0) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString::fromStdString(m_rt.app().title));
    m_surface = std::make_unique<WindowSurface>(*this);
    m_commands = std::make_unique<Commands>(*m_surface, m_uiRuntime);
    m_runner.setStatusSink([this](const std::string& value) {
        const QString status = QString::fromStdString(value);
        sbStatusBar->setStatusText(status);
        emit statusShown(status);
    });
    // A command or a step of it that failed where the command could not
    // catch it (the window taking a result too big for it): the command's
    // message, its frame ended; the fields keep what they showed.
    m_runner.setFaultSink([this](std::exception_ptr error) { m_commands->endWithFault(std::move(error)); });
    connect(&m_runner, &CommandRunner::finished, this, &frmMain::onCommandFinished);
    // Esc anywhere in the window stops the command running; there is no
    // shortcut while none runs, so that Esc reaches the power button then.
    m_stopShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_stopShortcut->setContext(Qt::WindowShortcut);
    m_stopShortcut->setEnabled(false);
    connect(m_stopShortcut, &QShortcut::activated, this, &frmMain::stopCommand);

    buildWindow();
}

frmMain::~frmMain() {
    // A command still running stops within milliseconds; it must be gone
    // before the controls it writes to.
    m_runner.shutdown();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == zahl1)
            zahl1_GotFocus();
        else if (watched == zahl2)
            zahl2_GotFocus();
    }
    if (event->type() == QEvent::Resize && watched == m_client)
        layoutClientArea();
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::Show() {
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    show();
    activateWindow();
    zahl1->setFocus(Qt::OtherFocusReason);
}

void frmMain::Form_Load() {
    double values[std::size(placement::kKeys)];
    for (size_t k = 0; k < std::size(placement::kKeys); ++k) {
        const placement::Key& key = placement::kKeys[k];
        const std::string stored = m_rt.getSetting(placement::kApp, placement::kSection, key.name,
                                                   runtime::writeNumber(key.defaultTwips));
        values[k] = placement::readValue(stored, key.defaultTwips);
    }
    // A width or height under a pixel (a hand-edited file) would leave the
    // window unmapped, out of everybody's reach: such a size is not kept.
    for (size_t k : {size_t{2}, size_t{3}}) {
        if (m_twips.toPixels(values[k]) < 1)
            values[k] = placement::kKeys[k].defaultTwips;
    }
    m_storedOuter = QRect(m_twips.toPixels(values[0]), m_twips.toPixels(values[1]), m_twips.toPixels(values[2]),
                          m_twips.toPixels(values[3]));
    applyPlacement(QMargins());  // the frame is known only once the window is shown
}

// What is stored is the outer rectangle, frame included where the desktop
// draws one: it is restored as that same outer rectangle, so the window keeps
// its size from run to run whatever frame the desktop gives it. It is never
// smaller than the window's least size (the menu, the toolbar, Field1 and the
// status bar).
void frmMain::applyPlacement(const QMargins& frame) {
    const int caption = frame.top() > 0 ? frame.top() : style()->pixelMetric(QStyle::PM_TitleBarHeight);
    QRect outer = m_storedOuter.translated(m_instance * caption, m_instance * caption);
    outer.setSize(outer.size().expandedTo(minimumSizeHint().grownBy(frame)));
    const QScreen* screen = QGuiApplication::screenAt(outer.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        QRect area = screen->availableGeometry();
        // A Wayland compositor's title bar and border are not among the
        // frame margins the window is told of, and a compositor that centres
        // the window centres it without them: room is kept for a title bar
        // and border above and below.
        if (frame.isNull() && onWayland()) {
            const int unseen = caption + 4;
            area.adjust(0, std::min(unseen, area.height() / 4), 0, -std::min(unseen, area.height() / 4));
        }
        const placement::Rect fitted = placement::fitInto({outer.x(), outer.y(), outer.width(), outer.height()},
                                                          {area.x(), area.y(), area.width(), area.height()});
        outer = QRect(fitted.left, fitted.top, fitted.width, fitted.height);
    }
    m_placedOuter = outer;
    resize(outer.size().shrunkBy(frame).expandedTo(QSize(1, 1)));
    move(outer.topLeft());  // a window's position is its frame's
}

QRect frmMain::outerGeometry() const {
    // The window's own frame margins, asked afresh: a frame can change after
    // the widget last looked (a maximized window loses its borders).
    return windowHandle() && isVisible() ? windowHandle()->frameGeometry() : frameGeometry();
}

void frmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_placementSettled || m_frameWatch.isActive())
        return;
    // A desktop draws its frame after the window is mapped; until then the
    // window stands as if it had none. The frame is looked for briefly; a
    // desktop without frames (or a platform without windows) never gives one.
    m_sinceShown.start();
    m_frameWatch.setInterval(10);
    connect(&m_frameWatch, &QTimer::timeout, this, &frmMain::watchFrame, Qt::UniqueConnection);
    m_frameWatch.start();
}

void frmMain::watchFrame() {
    constexpr qint64 kFrameWaitMs = 1000;  // a window manager frames a new window within milliseconds
    constexpr qint64 kSettleWaitMs = 2000;
    const qint64 elapsed = m_sinceShown.elapsed();
    // Offscreen windows have no frames; a Wayland compositor's frame is its
    // own and the window is never told of it.
    const bool noFrames = QGuiApplication::platformName() == QLatin1String("offscreen") || onWayland();
    if (!m_frameApplied) {
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        if (!frame.isNull() && !isMaximized() && !isMinimized() && !isFullScreen()) {
            m_frameApplied = true;
            applyPlacement(frame);
            return;
        }
        if (!noFrames && elapsed < kFrameWaitMs)
            return;
        // No frame yet: the outer rectangle is the window's own, until a
        // frame comes, however late.
        m_frameApplied = true;
        m_lateFrameAwaited = !noFrames;
    }
    if (outerGeometry() != m_placedOuter && !noFrames && elapsed < kSettleWaitMs)
        return;
    m_frameWatch.stop();
    m_placementSettled = true;
    emit placementApplied();
}

// A frame that comes after the window was placed without one wraps the
// window's inner size: left so, the window would grow by its frame at every
// start. It is placed again over that frame, unless the user has already
// resized it. A frame comes with a move or a resize.
void frmMain::takeLateFrame() {
    if (!m_lateFrameAwaited || !windowHandle())
        return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull() || isMaximized() || isMinimized() || isFullScreen())
        return;
    m_lateFrameAwaited = false;
    if (size() == m_placedOuter.size())
        applyPlacement(frame);
}

void frmMain::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    takeLateFrame();
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    takeLateFrame();
}

void frmMain::closeEvent(QCloseEvent* event) {
    // The desktop's close while a box is up, modal over the window, waits
    // for the box: the window stays. (Qt keeps such a close from the window
    // on X11, not on every Wayland compositor.)
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this) {
        event->ignore();
        return;
    }
    // Form_Unload: every other window goes first (in no particular order).
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible())
            window->close();
    }
    // A later calculator stores only what the user changed in it: where it
    // was put (a caption down and right of the first) is not the user's.
    if (!isMinimized()) {
        const QRect outer = outerGeometry();
        const int values[] = {outer.x(), outer.y(), outer.width(), outer.height()};
        // Wayland tells no window where it is: the stored position stays.
        const bool changed[] = {outer.topLeft() != m_placedOuter.topLeft(), outer.size() != m_placedOuter.size()};
        const bool known[] = {!onWayland(), true};
        for (size_t k = 0; k < std::size(placement::kKeys); ++k) {
            if (known[k / 2] && (m_instance == 0 || changed[k / 2]))
                m_rt.saveSetting(placement::kApp, placement::kSection, placement::kKeys[k].name,
                                 runtime::writeNumber(static_cast<float>(m_twips.fromPixels(values[k]))));
        }
    }
    // A command still running has nothing to show any more: it stops.
    m_runner.close();
    event->accept();
}

void frmMain::zahl1_GotFocus() { Image1->setVisible(false); }
void frmMain::zahl2_GotFocus() { Image1->setVisible(false); }

void frmMain::runCommand(std::function<void(Commands&)> command) {
    const auto job = [this, command = std::move(command)] {
        command(*m_commands);
        // What the command freed was kept for its own next pass; the window
        // may now stand idle for hours.
        runtime::releaseFreedMemory();
    };
    if (commandRunning())
        return;  // one command at a time
    m_resultArrived = false;
    if (!m_runner.start(job))
        return;
    for (BigTextEdit* field : {zahl1, zahl2, result})
        field->setReadOnly(true);
    m_stopShortcut->setEnabled(true);
}

void frmMain::onCommandFinished() {
    m_stopShortcut->setEnabled(false);
    for (BigTextEdit* field : {zahl1, zahl2, result})
        field->setReadOnly(false);
    // A screen reader hears the result as it arrives, wherever the focus is.
    if (m_resultArrived)
        m_announcer->announce(resultAnnouncement(result->toPlainText()));
    m_resultArrived = false;
    emit commandFinished();
}

void frmMain::stopCommand() {
    // Esc on the focused power button keeps its own meaning, and stops the
    // power as any Esc stops a command.
    if (QApplication::focusWidget() == powerof)
        powerof_KeyDown(27, 0);
    m_runner.stop();
}

void frmMain::setPointer(int pointer) {
    if (pointer == runtime::kPointerHourglass)
        m_busyPointer.show();
    else
        m_busyPointer.hide();
}

QString frmMain::statusText() const { return sbStatusBar->panelText(1); }

void frmMain::addition_Click() {
    runCommand([](Commands& c) { c.runOperation(Operation::Add); });
}
void frmMain::subtraktion_Click() {
    runCommand([](Commands& c) { c.runOperation(Operation::Subtract); });
}
void frmMain::multi_Click() {
    runCommand([](Commands& c) { c.runOperation(Operation::Multiply); });
}
void frmMain::division_Click() {
    runCommand([](Commands& c) { c.runOperation(Operation::Divide); });
}
void frmMain::powerof_Click() {
    runCommand([](Commands& c) { c.runPower(); });
}

void frmMain::change_Click() {
    if (!commandRunning())
        m_commands->runChange();
}

void frmMain::powerof_KeyDown(int keyCode, int) {
    if (keyCode != 27)
        return;
    m_commands->cancelPower();
    m_runner.stop();  // a power stops in the middle of its pass, any other command too
}

}  // namespace vantorel
