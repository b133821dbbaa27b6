#include "frm_main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

#include "about/frm_about.h"
#include "arithmetic/decimal.h"
#include "calculator/help_window.h"
#include "calculator/picture_button.h"
#include "calculator/placement.h"
#include "calculator/status_bar.h"

namespace vantorel {

namespace {

// The designed client area, in twips; controls keep these places whatever the
// window's size, but for the toolbar and the status bar, which span its width.
constexpr int kToolbarHeight = 420;
constexpr int kStatusBarHeight = 270;
constexpr int kPanelMinimumWidth = 1440;

struct FieldLayout {
    const char* name;
    int left, top, width, height;
    const char* text;
    const char* description;  // for assistive technology; the name is the text
};
constexpr FieldLayout kFields[] = {
    {"zahl2", 120, 1080, 4095, 495, "Field2", "The second number; for a power, the exponent"},
    {"result", 0, 6240, 4335, 495, "Result", "The exact result of the last calculation"},
    {"zahl1", 120, 480, 4095, 495, "Field1", "The first number"},
};

struct ButtonLayout {
    const char* name;
    int left, top, width, height;
    const char* tooltip;     // also the description for assistive technology
    const char* accessible;  // what assistive technology names the picture
};
// In the order the window declares them; the picture files carry the names.
constexpr ButtonLayout kButtons[] = {
    {"subtraktion", 120, 4320, 975, 375, "Field1 - Field2 =", "Subtract"},
    {"division", 120, 5280, 975, 375, "Field1 : Field2 =", "Divide"},
    {"powerof", 120, 5760, 975, 375, "Field1 ^ Field2 =", "Power"},
    {"change", 120, 1680, 975, 495, "Result to Field1", "Result to Field1"},
    {"addition", 120, 3840, 975, 375, "Field1 + Field2 =", "Add"},
    {"multi", 120, 4800, 975, 375, "Field1 * Field2 =", "Multiply"},
};

// Image1: the picture at its own size, reaching past the client area.
constexpr int kImageLeft = 1080;
constexpr int kImageTop = 360;

struct ToolbarButton {
    const char* key;
    int image;                // in the image list, from 1; 0 for the separator
    const char* description;  // for assistive technology
};
constexpr ToolbarButton kToolbarButtons[] = {
    {"Print", 4, "Print"},
    {nullptr, 0, nullptr},
    {"Cut", 5, "Moves the selected text of the focused field to the clipboard"},
    {"Copy", 6, "Copies the selected text of the focused field to the clipboard"},
    {"Paste", 7, "Puts the clipboard's text into the focused field"},
};

// A picture at the screen's scale: on a screen scaled above 1, the file with
// twice the pixels ("name@2x.jpg") where there is one, drawn at the designed
// size; else the designed one.
QPixmap picture(const QString& name) {
    if (qApp->devicePixelRatio() > 1.0) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        QPixmap sharp(QStringLiteral(":/assets/") + name.left(dot) + QStringLiteral("@2x") + name.mid(dot));
        if (!sharp.isNull()) {
            sharp.setDevicePixelRatio(2.0);
            return sharp;
        }
    }
    return QPixmap(QStringLiteral(":/assets/") + name);
}

bool isDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

// A toolbar glyph at 16, 24 and 32 pixels, so that a scaled screen gets a
// sharp one. On a dark palette the glyphs' dark ink (black and dark grey
// lines, drawn for a light toolbar) takes the palette's text colour.
QIcon toolbarIcon(const QPixmap& glyph16, int image, const QPalette& palette) {
    QList<QPixmap> sizes = {glyph16};
    for (const int size : {24, 32})
        sizes.append(QPixmap(QStringLiteral(":/assets/toolbar/iml%1-%2.png").arg(image, 2, 10, QLatin1Char('0')).arg(size)));
    QIcon icon;
    for (const QPixmap& pixmap : sizes) {
        if (pixmap.isNull())
            continue;
        if (!isDark(palette)) {
            icon.addPixmap(pixmap);
            continue;
        }
        QImage light = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        const QColor ink = palette.color(QPalette::WindowText);
        for (int y = 0; y < light.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(light.scanLine(y));
            for (int x = 0; x < light.width(); ++x) {
                if (qAlpha(line[x]) > 0 && qGray(line[x]) < 80)
                    line[x] = qRgba(ink.red(), ink.green(), ink.blue(), qAlpha(line[x]));
            }
        }
        icon.addPixmap(QPixmap::fromImage(light));
    }
    return icon;
}

// The image list: 13 bitmaps of 16 x 16, light grey (192, 192, 192) drawn
// transparent; index 1 is the first.
constexpr int kImageListSize = 13;

QList<QPixmap> loadImageList() {
    QList<QPixmap> images;
    for (int index = 1; index <= kImageListSize; ++index) {
        QPixmap bitmap = picture(QStringLiteral("iml%1.bmp").arg(index, 2, 10, QLatin1Char('0')));
        if (!bitmap.isNull())
            bitmap.setMask(bitmap.createMaskFromColor(QColor(192, 192, 192)));
        images.append(bitmap);
    }
    return images;
}

// The client area draws the background picture, unscaled, from its top-left.
class ClientArea : public QWidget {
public:
    explicit ClientArea(QWidget* parent) : QWidget(parent), m_background(picture("background.jpg")) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_background);
    }

private:
    QPixmap m_background;
};

}  // namespace

// The window as the commands see it, used from the worker thread: each step
// runs on the user-interface thread; only reading a field waits for it. Texts
// are converted on the worker, so a field of millions of digits costs the
// user-interface thread no more than handing a string over.
class frmMain::WindowSurface : public Surface {
public:
    explicit WindowSurface(frmMain& window) : w(window) {}

    std::string field1() override { return text(w.zahl1); }
    std::string field2() override { return text(w.zahl2); }
    std::string resultText() override { return text(w.result); }
    void setField1(const std::string& value) override { setText(w.zahl1, value); }
    void setResult(std::string value) override { setText(w.result, value); }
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
    void setText(BigTextEdit* field, const std::string& value) {
        w.m_runner.post([field, text = QString::fromStdString(value)] { field->setPlainText(text); });
    }

    frmMain& w;
};

frmMain::frmMain(runtime::Runtime& rt, QWidget* parent)
    : QMainWindow(parent),
      m_rt(rt),
      m_twips(QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInch() : 96.0) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString::fromStdString(m_rt.app().title));
    setWindowIcon(QIcon(picture(QStringLiteral("vantorel.ico"))));
    imlIcons = loadImageList();
    m_surface = std::make_unique<WindowSurface>(*this);
    m_commands = std::make_unique<Commands>(*m_surface, m_uiRuntime);
    m_runner.setStatusSink([this](const std::string& value) {
        const QString status = QString::fromStdString(value);
        sbStatusBar->setStatusText(status);
        emit statusShown(status);
    });
    connect(&m_runner, &CommandRunner::finished, this, &frmMain::onCommandFinished);
    // Esc anywhere in the window stops the command running; there is no
    // shortcut while none runs, so that Esc reaches the power button then.
    m_stopShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_stopShortcut->setContext(Qt::WindowShortcut);
    m_stopShortcut->setEnabled(false);
    connect(m_stopShortcut, &QShortcut::activated, this, &frmMain::stopCommand);

    m_client = new ClientArea(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);
    m_client->installEventFilter(this);
    buildMenus();
    buildControls();
    buildToolbar();
    // Above the background picture, below every other control.
    Image1->lower();
    layoutClientArea();
}

frmMain::~frmMain() {
    // A command still running stops within milliseconds; it must be gone
    // before the controls it writes to.
    m_runner.shutdown();
}

void frmMain::buildMenus() {
    struct Item {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        void (frmMain::*handler)();
    };
    const auto addMenu = [this](const char* name, const char* caption, std::initializer_list<Item> items) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(caption));
        menu->setObjectName(QString::fromUtf8(name));
        for (const Item& item : items) {
            if (!item.handler) {
                menu->addSeparator()->setObjectName(QString::fromUtf8(item.name));
                continue;
            }
            QAction* action = menu->addAction(QString::fromUtf8(item.caption));
            action->setObjectName(QString::fromUtf8(item.name));
            action->setShortcut(item.shortcut);
            connect(action, &QAction::triggered, this, item.handler);
        }
    };
    menuBar()->setAccessibleName(tr("Menu"));
    addMenu("mnuFile", "&File", {{"mnuFileExit", "E&xit", {}, &frmMain::mnuFileExit_Click}});
    addMenu("mnuEdit", "&Edit",
            {{"mnuEditCut", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X), &frmMain::mnuEditCut_Click},
             {"mnuEditCopy", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), &frmMain::mnuEditCopy_Click},
             {"mnuEditPaste", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), &frmMain::mnuEditPaste_Click}});
    addMenu("mnuHelp", "&Help",
            {{"mnuHelpContents", "&Contents", {}, &frmMain::mnuHelpContents_Click},
             {"mnuHelpSearch", "&Search For Help On...", {}, &frmMain::mnuHelpSearch_Click},
             {"mnuHelpBar1", "-", {}, nullptr},
             {"mnuHelpAbout", "&About ordelin...", {}, &frmMain::mnuHelpAbout_Click}});
}

void frmMain::buildToolbar() {
    tbToolBar = new QToolBar(m_client);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setAccessibleName(tr("Toolbar"));
    tbToolBar->setAccessibleDescription(tr("Print, Cut, Copy and Paste"));
    tbToolBar->setMovable(false);
    tbToolBar->setFloatable(false);
    tbToolBar->setIconSize(QSize(16, 16));
    tbToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbToolBar->setFocusPolicy(Qt::NoFocus);
    tbToolBar->setAutoFillBackground(true);
    for (const ToolbarButton& button : kToolbarButtons) {
        if (!button.key) {
            tbToolBar->addSeparator();
            continue;
        }
        const QString key = QString::fromUtf8(button.key);
        QAction* action = tbToolBar->addAction(toolbarIcon(imlIcons.at(button.image - 1), button.image, palette()), key);
        action->setObjectName(QStringLiteral("tbToolBar_") + key);
        action->setData(key);
        action->setToolTip(key);
        QWidget* face = tbToolBar->widgetForAction(action);
        face->setAccessibleName(key);
        face->setAccessibleDescription(QString::fromUtf8(button.description));
        face->setFixedSize(24, 22);
        face->setFocusPolicy(Qt::NoFocus);
    }
    connect(tbToolBar, &QToolBar::actionTriggered, this,
            [this](QAction* action) { tbToolBar_ButtonClick(action->data().toString()); });
}

void frmMain::refreshToolbarIcons() {
    for (const ToolbarButton& button : kToolbarButtons) {
        if (!button.key)
            continue;
        const QString key = QString::fromUtf8(button.key);
        if (auto* action = tbToolBar->findChild<QAction*>(QStringLiteral("tbToolBar_") + key))
            action->setIcon(toolbarIcon(imlIcons.at(button.image - 1), button.image, palette()));
    }
}

void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && tbToolBar)
        refreshToolbarIcons();
}

void frmMain::buildControls() {
    const QPixmap photo = picture(QStringLiteral("image1.jpg"));
    Image1 = new QLabel(m_client);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(photo);
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);  // a picture, not a control
    Image1->setAccessibleName(tr("Picture"));
    Image1->setAccessibleDescription(tr("A landscape, shown while neither number field has the focus"));
    Image1->setGeometry(QRect(QPoint(m_twips.toPixels(kImageLeft), m_twips.toPixels(kImageTop)),
                              photo.isNull() ? QSize(586, 725) : photo.deviceIndependentSize().toSize()));

    for (const ButtonLayout& layout : kButtons) {
        const QString name = QString::fromUtf8(layout.name);
        auto* button = new PictureButton(picture(name + QStringLiteral(".jpg")),
                                         picture(name + QStringLiteral("_down.jpg")), m_client);
        button->setObjectName(name);
        button->setGeometry(m_twips.rect(layout.left, layout.top, layout.width, layout.height));
        button->setToolTip(QString::fromUtf8(layout.tooltip));
        button->setAccessibleName(QString::fromUtf8(layout.accessible));
        button->setAccessibleDescription(QString::fromUtf8(layout.tooltip));
        button->setFocusPolicy(Qt::StrongFocus);
        if (name == QLatin1String("subtraktion"))
            subtraktion = button;
        else if (name == QLatin1String("division"))
            division = button;
        else if (name == QLatin1String("powerof"))
            powerof = button;
        else if (name == QLatin1String("change"))
            change = button;
        else if (name == QLatin1String("addition"))
            addition = button;
        else
            multi = button;
    }
    for (const FieldLayout& layout : kFields) {
        // Wraps anywhere (a number has no spaces), scrolls vertically, Tab moves the focus.
        auto* field = new BigTextEdit(QString::fromUtf8(layout.text), m_client);
        field->setObjectName(QString::fromUtf8(layout.name));
        field->setAccessibleName(QString::fromUtf8(layout.text));
        field->setAccessibleDescription(QString::fromUtf8(layout.description));
        field->verticalScrollBar()->setAccessibleName(QString::fromUtf8(layout.text));  // "Field1, scroll bar"
        field->setGeometry(m_twips.rect(layout.left, layout.top, layout.width, layout.height));
        if (QLatin1String(layout.name) == QLatin1String("zahl1"))
            zahl1 = field;
        else if (QLatin1String(layout.name) == QLatin1String("zahl2"))
            zahl2 = field;
        else
            result = field;
    }
    sbStatusBar = new StatusBar(m_twips.toPixels(kPanelMinimumWidth), m_client);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    sbStatusBar->setAccessibleName(tr("Status bar"));
    sbStatusBar->setAccessibleDescription(tr("What the calculator is doing, the date and the time"));
    sbStatusBar->setAutoFillBackground(true);

    for (BigTextEdit* field : {zahl1, zahl2, result}) {
        field->installEventFilter(this);
        field->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(field, &QWidget::customContextMenuRequested, this,
                [this, field](QPoint at) { showFieldMenu(field, field->viewport()->mapToGlobal(at)); });
    }
    connect(addition, &QPushButton::clicked, this, &frmMain::addition_Click);
    connect(subtraktion, &QPushButton::clicked, this, &frmMain::subtraktion_Click);
    connect(multi, &QPushButton::clicked, this, &frmMain::multi_Click);
    connect(division, &QPushButton::clicked, this, &frmMain::division_Click);
    connect(powerof, &QPushButton::clicked, this, &frmMain::powerof_Click);
    connect(change, &QPushButton::clicked, this, &frmMain::change_Click);
    connect(powerof, &PictureButton::keyDown, this, &frmMain::powerof_KeyDown);

    const QWidget* tabOrder[] = {zahl1, zahl2, change, addition, subtraktion, multi, division, powerof, result};
    for (size_t k = 0; k + 1 < std::size(tabOrder); ++k)
        setTabOrder(const_cast<QWidget*>(tabOrder[k]), const_cast<QWidget*>(tabOrder[k + 1]));
}

void frmMain::layoutClientArea() {
    const int width = m_client->width();
    tbToolBar->setGeometry(0, 0, width, m_twips.toPixels(kToolbarHeight));
    const int statusHeight = m_twips.toPixels(kStatusBarHeight);
    sbStatusBar->setGeometry(0, m_client->height() - statusHeight, width, statusHeight);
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
    move(m_twips.toPixels(values[0]), m_twips.toPixels(values[1]));
    m_outerSize = QSize(m_twips.toPixels(values[2]), m_twips.toPixels(values[3]));
    applyOuterSize();
}

// The stored size is the outer one, frame included where the desktop draws a
// frame; the frame is known once the window is shown.
void frmMain::applyOuterSize() {
    const QSize frame = isVisible() ? frameGeometry().size() - size() : QSize(0, 0);
    resize(m_outerSize - frame);
}

void frmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_outerSize.isEmpty())
        QTimer::singleShot(0, this, [this] {
            if (frameGeometry().size() != m_outerSize)
                applyOuterSize();
            m_outerSize = QSize();
        });
}

void frmMain::closeEvent(QCloseEvent* event) {
    // Form_Unload: every other window goes first (in no particular order).
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible())
            window->close();
    }
    if (!isMinimized()) {
        const QRect outer = frameGeometry();
        const int values[] = {outer.x(), outer.y(), outer.width(), outer.height()};
        for (size_t k = 0; k < std::size(placement::kKeys); ++k)
            m_rt.saveSetting(placement::kApp, placement::kSection, placement::kKeys[k].name,
                             runtime::writeNumber(static_cast<float>(m_twips.fromPixels(values[k]))));
    }
    // A command still running has nothing to show any more: it stops.
    m_runner.close();
    event->accept();
}

void frmMain::zahl1_GotFocus() { Image1->setVisible(false); }
void frmMain::zahl2_GotFocus() { Image1->setVisible(false); }

void frmMain::runCommand(std::function<void(Commands&)> command) {
    if (!m_runner.start([this, command = std::move(command)] { command(*m_commands); }))
        return;  // one command at a time
    for (BigTextEdit* field : {zahl1, zahl2, result})
        field->setReadOnly(true);
    m_stopShortcut->setEnabled(true);
}

void frmMain::onCommandFinished() {
    m_stopShortcut->setEnabled(false);
    for (BigTextEdit* field : {zahl1, zahl2, result})
        field->setReadOnly(false);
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

void frmMain::addition_Click() { runCommand([](Commands& c) { c.runOperation(Operation::Add); }); }
void frmMain::subtraktion_Click() { runCommand([](Commands& c) { c.runOperation(Operation::Subtract); }); }
void frmMain::multi_Click() { runCommand([](Commands& c) { c.runOperation(Operation::Multiply); }); }
void frmMain::division_Click() { runCommand([](Commands& c) { c.runOperation(Operation::Divide); }); }
void frmMain::powerof_Click() { runCommand([](Commands& c) { c.runPower(); }); }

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

void frmMain::tbToolBar_ButtonClick(const QString& key) {
    if (key == QLatin1String("Print"))
        mnuFilePrint_Click();
    else if (key == QLatin1String("Cut"))
        mnuEditCut_Click();
    else if (key == QLatin1String("Copy"))
        mnuEditCopy_Click();
    else if (key == QLatin1String("Paste"))
        mnuEditPaste_Click();
}

void frmMain::mnuFileExit_Click() { close(); }

void frmMain::mnuFilePrint_Click() { m_rt.msgBox(text::kPrintPlaceholder, runtime::kStyleOkOnly); }

// Only the three fields have a selection; with any other control focused the
// clipboard commands do nothing.
BigTextEdit* frmMain::focusedField() const {
    QWidget* focused = QApplication::focusWidget();
    for (BigTextEdit* field : {zahl1, zahl2, result}) {
        if (focused == field)
            return field;
    }
    return nullptr;
}

namespace {
std::string selectedText(const BigTextEdit* field) { return field->selectedText().toStdString(); }
}  // namespace

void frmMain::mnuEditCopy_Click() {
    if (BigTextEdit* field = focusedField())
        m_rt.setClipboardText(selectedText(field));
}

void frmMain::mnuEditCut_Click() {
    BigTextEdit* field = focusedField();
    if (!field)
        return;
    m_rt.setClipboardText(selectedText(field));
    if (!field->isReadOnly())
        field->removeSelectedText();
}

void frmMain::mnuEditPaste_Click() {
    BigTextEdit* field = focusedField();
    if (field && !field->isReadOnly())
        field->insertText(QString::fromStdString(m_rt.clipboardText()));
}

// A field's context menu: the Edit menu's commands on that field, with what
// else a text box offers.
void frmMain::showFieldMenu(BigTextEdit* field, QPoint globalPos) {
    field->setFocus(Qt::PopupFocusReason);
    const bool editable = !field->isReadOnly();
    const bool selected = field->hasSelection();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("fieldMenu"));
    menu.addAction(tr("&Undo"), field, &BigTextEdit::undo)->setEnabled(editable && field->isUndoAvailable());
    menu.addSeparator();
    menu.addAction(tr("Cu&t"), this, &frmMain::mnuEditCut_Click)->setEnabled(editable && selected);
    menu.addAction(tr("&Copy"), this, &frmMain::mnuEditCopy_Click)->setEnabled(selected);
    menu.addAction(tr("&Paste"), this, &frmMain::mnuEditPaste_Click)->setEnabled(editable);
    menu.addAction(tr("&Delete"), field, &BigTextEdit::removeSelectedText)->setEnabled(editable && selected);
    menu.addSeparator();
    menu.addAction(tr("Select &All"), field, &BigTextEdit::selectAll)->setEnabled(!field->toPlainText().isEmpty());
    menu.exec(globalPos);
}

void frmMain::showHelp(std::uint32_t command) {
    const std::string& helpFile = m_rt.app().helpFile;
    if (helpFile.empty()) {
        m_rt.msgBox(text::kNoHelp, runtime::kStyleInformation, windowTitle().toStdString());
        return;
    }
    const std::int16_t noSearchText = 0;
    try {
        WinHelp(this, helpFile, command, &noSearchText);
    } catch (const std::exception& error) {
        m_rt.msgBox(error.what(), runtime::kStyleOkOnly);
    }
}

void frmMain::mnuHelpContents_Click() { showHelp(kHelpContents); }
void frmMain::mnuHelpSearch_Click() { showHelp(kHelpPartialKey); }

void frmMain::mnuHelpAbout_Click() {
    if (!m_about)
        m_about = new frmAbout(m_rt, registry::Registry::configuredPath(), this);
    m_about->showModal();
}

}  // namespace vantorel
