/*
 * Builds a fixed-size dialog from positions in twips, fills in its version text when it is shown,
 * and starts an external system-information program on request. The constructor creates the child
 * widgets, which Qt deletes with their parent, and leaves the version label empty; showModal has
 * Form_Load fill it before exec blocks. The System Info button leads to StartSysInfo, which gets a
 * program path through GetKeyValue and shows a message when nothing could be started. The labels
 * in m_blackLabels get their colour from applyInk, at construction and again from changeEvent.
 */
#include "frm_about.h"

#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPalette>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

#include "twips.h"

namespace vantorel {

namespace {

// This value is taken as the program's full path; the location value below is taken as a folder,
// to which kProgramFile is added.
constexpr const char* kMsinfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr const char* kMsinfoValue = "PATH";
constexpr const char* kLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
constexpr const char* kLocationValue = "MSINFO";
constexpr const char* kProgramFile = "MSINFO32.EXE";

constexpr const char* kDescription =
    "Calculates very large numbers exactly. It is dedicated to everyone who ever checked a long "
    "calculation twice by hand. May your numbers always come out right.";
constexpr const char* kDisclaimer =
    "Warning: This Software is absolutely free! Use it and pass it on freely, without any warranty.";

// The designed dialog, in twips.
constexpr int kClientWidth = 5655;
constexpr int kClientHeight = 3630;

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    auto* control = new QLabel(text, parent);
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(geometry);
    control->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    control->setWordWrap(true);
    return control;
}

// One half of the etched groove: a line of the given colour and thickness.
QWidget* line(QWidget* parent, const char* name, const QRect& geometry, const QColor& color) {
    auto* control = new QWidget(parent);
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(geometry);
    // A plain child widget paints no background of its own, so without this the colour would not
    // show.
    control->setAutoFillBackground(true);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, color);
    control->setPalette(palette);
    return control;
}

// Makes a button's font smaller, half a point at a time, until its caption
// fits inside the face the style leaves for it (the designed size is fixed).
void fitCaption(QPushButton* button) {
    QStyleOptionButton option;
    // Copies the button's current rectangle, so the geometry must be set before fitCaption is
    // called.
    option.initFrom(button);
    option.features = QStyleOptionButton::AutoDefaultButton;
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    const int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width() - margin;
    QFont font = button->font();
    // text() returns a copy, so taking out the mnemonic's "&" leaves the caption alone. The loop
    // stops at 6 points or just below (6.3 becomes 5.8) even if the caption is still too wide; a
    // font sized in pixels reports -1 and stays as it is.
    while (QFontMetrics(font).horizontalAdvance(button->text().remove(QLatin1Char('&'))) > room &&
           font.pointSizeF() > 6.0) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    button->setFont(font);
}

}  // namespace

frmAbout::frmAbout(runtime::Runtime& rt, std::string registryPath, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_rt(rt),
      m_registryPath(std::move(registryPath)) {
    // One scale serves both directions. At 96 dpi a pixel is 15 twips, so the client area of 5655
    // by 3630 twips becomes 377 by 242 pixels.
    const Twips twips(logicalDpiX());
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About ordelin"));
    setFixedSize(twips.toPixels(kClientWidth), twips.toPixels(kClientHeight));
    setModal(true);

    auto* picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setAccessibleName(QStringLiteral("Vantorel icon"));
    picIcon->setGeometry(twips.rect(240, 240, 540, 540));
    picIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picIcon->setPixmap(QPixmap(QStringLiteral(":/assets/vantorel.ico")));
    picIcon->setAutoFillBackground(true);
    QPalette grey = picIcon->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    picIcon->setPalette(grey);
    if (owner)
        setWindowIcon(owner->windowIcon());

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twips.rect(4245, 2625, 1260, 345));
    cmdOK->setDefault(true);  // Enter; Esc rejects the dialog, as OK does
    auto* cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setGeometry(twips.rect(4260, 3075, 1245, 345));
    // Enter presses the focused button, as Space does (a button that is not
    // "auto default" would leave Enter to OK); and the caption fits its face.
    cmdSysInfo->setAutoDefault(true);
    fitCaption(cmdSysInfo);

    label(this, "Label1", QStringLiteral("22. July 1999"), twips.rect(3240, 780, 1725, 225));
    // Only labels put in this list are recoloured by applyInk; the date and the version keep the
    // dialog's text colour.
    m_blackLabels << label(this, "lblDescription", QString::fromUtf8(kDescription), twips.rect(1050, 1125, 3885, 1170))
                  << label(this, "lblTitle", QString::fromStdString(m_rt.app().title),
                           twips.rect(1050, 240, 3885, 480));
    // The positions scale with the dpi but the thicknesses are whole pixels: at 96 dpi the grey
    // line is row 162 and the white one starts right below it, at row 163.
    line(this, "Line1_1", QRect(twips.toPixels(225), twips.toPixels(2430), twips.toPixels(5450 - 225), 1),
         QColor(128, 128, 128));
    line(this, "Line1_0", QRect(twips.toPixels(240), twips.toPixels(2445), twips.toPixels(5450 - 240), 2), Qt::white);
    lblVersion = label(this, "lblVersion", QString(), twips.rect(1050, 780, 1965, 225));
    m_blackLabels << label(this, "lblDisclaimer", QString::fromUtf8(kDisclaimer), twips.rect(255, 2505, 3030, 945));
    // Has to come after the last label has joined m_blackLabels, or that label would miss its
    // colour until the next palette or style change.
    applyInk();

    setTabOrder(cmdOK, cmdSysInfo);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
}

// Judges the dialog's window colour by its lightness, 0 to 255: 240 counts as light and gives
// black text, 50 as dark. While the flag is set, changeEvent does not call back into this method.
void frmAbout::applyInk() {
    m_applyingInk = true;
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    for (QLabel* control : m_blackLabels) {
        QPalette ink;  // nothing of its own: the dialog's colours
        if (!dark)
            ink.setColor(QPalette::WindowText, Qt::black);
        // Replaces the label's earlier palette, so black set under a light palette goes away when
        // the dialog turns dark.
        control->setPalette(ink);
    }
    m_applyingInk = false;
}

void frmAbout::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && !m_applyingInk)
        applyInk();
}

// exec's result is dropped, so closing with OK or with Esc makes no difference to the caller.
void frmAbout::showModal() {
    Form_Load();
    cmdOK->setFocus(Qt::OtherFocusReason);
    exec();
}

void frmAbout::Form_Load() {
    const runtime::Application& app = m_rt.app();
    lblVersion->setText(QString::fromStdString("Version " + runtime::writeNumber(static_cast<double>(app.major)) + "." +
                                               runtime::writeNumber(static_cast<double>(app.minor)) + "." +
                                               runtime::writeNumber(static_cast<double>(app.revision))));
}

void frmAbout::cmdOK_Click() { accept(); }

void frmAbout::cmdSysInfo_Click() { StartSysInfo(); }

// Tries the full path first and the folder only when that value is missing. A path that was found
// but does not start leads to the message, not to the second lookup.
void frmAbout::StartSysInfo() {
    try {
        std::string path;
        // Success is -1, not 1, hence the comparison with 0.
        bool found = GetKeyValue(registry::Root::LocalMachine, kMsinfoKey, kMsinfoValue, path) != 0;
        if (!found && GetKeyValue(registry::Root::LocalMachine, kLocationKey, kLocationValue, path) != 0) {
            const std::string program = path + "/" + kProgramFile;
            // The folder value says nothing about the program itself, so the joined path counts as
            // found only if it names an existing file.
            found = QFileInfo(QString::fromStdString(program)).isFile();
            path = program;
        }
        // A program path, never a command line: nothing in it is interpreted.
        if (found && QProcess::startDetached(QString::fromStdString(path), {}))
            return;
    } catch (const registry::ValueError&) {
    }
    // Reached when no path was found, when the program did not start, and when a lookup threw
    // ValueError.
    m_rt.msgBox(text::kSysInfoUnavailable, runtime::kStyleOkOnly);
}

std::int16_t frmAbout::GetKeyValue(registry::Root keyRoot, const std::string& keyName, const std::string& subKeyRef,
                                   std::string& keyVal) {
    // Built anew for each call, so nothing is kept between the two lookups of one click.
    const registry::Registry reg(m_registryPath);
    return registry::readKeyValue(reg, keyRoot, keyName, subKeyRef, keyVal);
}

}  // namespace vantorel
