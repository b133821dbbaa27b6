// Building the calculator window: the layout table in twips, converted once,
// whose rows carry the control they place; the menus, the toolbar and the
// pictures at the screen's scale.
#include "frm_main.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

#include "announcer.h"
#include "picture_button.h"
#include "pictures.h"
#include "status_bar.h"

namespace vantorel {

namespace {

// The designed client area, in twips; controls keep these places whatever the
// window's size, but for the toolbar and the status bar, which span its width.
constexpr int kToolbarHeight = 420;
constexpr int kStatusBarHeight = 270;
constexpr int kPanelMinimumWidth = 1440;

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

bool isDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

// Whether a pixel of a glyph lies on its outline: next to a pixel more
// transparent than not, or on the glyph's edge.
bool onOutline(const QImage& glyph, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (!glyph.rect().contains(x + dx, y + dy) || qAlpha(glyph.pixel(x + dx, y + dy)) < 128)
                return true;
        }
    }
    return false;
}

// A toolbar glyph at 16, 24 and 32 pixels, so that a scaled screen gets a
// sharp one. On a dark palette the glyphs' dark outline (black and dark
// grey, drawn for a light toolbar) takes the palette's text colour; the dark
// ink inside a glyph (the lines on a white page) stays, where it shows.
QIcon toolbarIcon(const QPixmap& glyph16, int image, const QPalette& palette) {
    QList<QPixmap> sizes = {glyph16};
    for (const int size : {24, 32})
        sizes.append(
            QPixmap(QStringLiteral(":/assets/toolbar/iml%1-%2.png").arg(image, 2, 10, QLatin1Char('0')).arg(size)));
    QIcon icon;
    for (const QPixmap& pixmap : sizes) {
        if (pixmap.isNull())
            continue;
        if (!isDark(palette)) {
            icon.addPixmap(pixmap);
            continue;
        }
        const QImage glyph = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        QImage light = glyph;
        const QColor ink = palette.color(QPalette::WindowText);
        for (int y = 0; y < glyph.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(light.scanLine(y));
            for (int x = 0; x < glyph.width(); ++x) {
                if (qAlpha(line[x]) > 0 && qGray(line[x]) < 80 && onOutline(glyph, x, y))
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
        QPixmap bitmap = picture(QStringLiteral("iml%1.bmp").arg(index, 2, 10, QLatin1Char('0')), 1.0);
        if (!bitmap.isNull())
            bitmap.setMask(bitmap.createMaskFromColor(QColor(192, 192, 192)));
        images.append(bitmap);
    }
    return images;
}

// The client area draws the background picture, unscaled, from its top-left.
class ClientArea : public QWidget {
public:
    explicit ClientArea(QWidget* parent) : QWidget(parent), m_background(QStringLiteral("background.jpg")) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_background.at(painter));
    }

private:
    ScaledPicture m_background;
};


}  // namespace

void frmMain::buildWindow() {
    setWindowIcon(QIcon(picture(QStringLiteral("vantorel.ico"), 1.0)));
    imlIcons = loadImageList();
    m_client = new ClientArea(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);
    m_client->installEventFilter(this);
    buildMenus();
    buildControls();
    buildToolbar();
    // Above the background picture, below every other control.
    Image1->lower();
    // The least client area, for a stored size and for the user's resizing:
    // the toolbar, Field1 whole and the status bar with its panels.
    const QRect field1 = zahl1->geometry();
    m_client->setMinimumSize(std::max(field1.right() + 1, sbStatusBar->minimumSizeHint().width()),
                             field1.bottom() + 1 + m_twips.toPixels(kStatusBarHeight));
    layoutClientArea();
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
            {{"mnuHelpContents", "&Contents", QKeySequence(Qt::Key_F1), &frmMain::mnuHelpContents_Click},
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
        QAction* action = tbToolBar->addAction(toolbarIcon(imlIcons.at(button.image - 1), button.image, palette()),
                                               key);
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
    Image1 = new PictureLabel(QStringLiteral("image1.jpg"), m_client);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);  // a picture, not a control
    Image1->setAccessibleName(tr("Picture"));
    Image1->setAccessibleDescription(tr("A landscape, shown while neither number field has the focus"));
    Image1->setGeometry(QRect(QPoint(m_twips.toPixels(kImageLeft), m_twips.toPixels(kImageTop)),
                              Image1->pixmap().isNull() ? QSize(586, 725) : Image1->sizeHint()));

    // The layout table, in twips, in the order the window declares its
    // controls; each row places one control, names it and says what it does.
    struct ButtonRow {
        PictureButton* frmMain::*control;
        void (frmMain::*click)();
        const char* name;  // also the name of its picture files
        int left, top, width, height;
        const char* tooltip;     // also the description for assistive technology
        const char* accessible;  // what assistive technology names the picture
    };
    static constexpr ButtonRow kButtons[] = {
        {&frmMain::subtraktion, &frmMain::subtraktion_Click, "subtraktion", 120, 4320, 975, 375,
         "Field1 - Field2 =", "Subtract"},
        {&frmMain::division, &frmMain::division_Click, "division", 120, 5280, 975, 375, "Field1 : Field2 =", "Divide"},
        {&frmMain::powerof, &frmMain::powerof_Click, "powerof", 120, 5760, 975, 375, "Field1 ^ Field2 =", "Power"},
        {&frmMain::change, &frmMain::change_Click, "change", 120, 1680, 975, 495, "Result to Field1",
         "Result to Field1"},
        {&frmMain::addition, &frmMain::addition_Click, "addition", 120, 3840, 975, 375, "Field1 + Field2 =", "Add"},
        {&frmMain::multi, &frmMain::multi_Click, "multi", 120, 4800, 975, 375, "Field1 * Field2 =", "Multiply"},
    };
    struct FieldRow {
        BigTextEdit* frmMain::*control;
        const char* name;
        int left, top, width, height;
        const char* text;         // also its name for assistive technology
        const char* description;  // for assistive technology
    };
    static constexpr FieldRow kFields[] = {
        {&frmMain::zahl2, "zahl2", 120, 1080, 4095, 495, "Field2", "The second number; for a power, the exponent"},
        {&frmMain::result, "result", 0, 6240, 4335, 495, "Result", "The exact result of the last calculation"},
        {&frmMain::zahl1, "zahl1", 120, 480, 4095, 495, "Field1", "The first number"},
    };

    for (const ButtonRow& row : kButtons) {
        const QString name = QString::fromUtf8(row.name);
        auto* button = new PictureButton(name + QStringLiteral(".jpg"), name + QStringLiteral("_down.jpg"), m_client);
        button->setObjectName(name);
        button->setGeometry(m_twips.rect(row.left, row.top, row.width, row.height));
        button->setToolTip(QString::fromUtf8(row.tooltip));
        button->setAccessibleName(QString::fromUtf8(row.accessible));
        button->setAccessibleDescription(QString::fromUtf8(row.tooltip));
        button->setFocusPolicy(Qt::StrongFocus);
        connect(button, &QPushButton::clicked, this, row.click);
        this->*row.control = button;
    }
    for (const FieldRow& row : kFields) {
        // Wraps anywhere (a number has no spaces), scrolls vertically, Tab moves the focus.
        auto* field = new BigTextEdit(QString::fromUtf8(row.text), m_client);
        field->setObjectName(QString::fromUtf8(row.name));
        field->setAccessibleName(QString::fromUtf8(row.text));
        field->setAccessibleDescription(QString::fromUtf8(row.description));
        field->verticalScrollBar()->setAccessibleName(QString::fromUtf8(row.text));  // "Field1, scroll bar"
        field->setGeometry(m_twips.rect(row.left, row.top, row.width, row.height));
        this->*row.control = field;
    }
    sbStatusBar = new StatusBar(m_twips.toPixels(kPanelMinimumWidth), m_client);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    sbStatusBar->setAccessibleName(tr("Status bar"));
    sbStatusBar->setAccessibleDescription(tr("What the calculator is doing, the date and the time"));
    sbStatusBar->setAutoFillBackground(true);
    m_announcer = new Announcer(m_client);

    for (BigTextEdit* field : {zahl1, zahl2, result}) {
        field->installEventFilter(this);
        field->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(field, &QWidget::customContextMenuRequested, this,
                [this, field](QPoint at) { showFieldMenu(field, field->viewport()->mapToGlobal(at)); });
    }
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

}  // namespace vantorel
