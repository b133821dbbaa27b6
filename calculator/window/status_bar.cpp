#include "status_bar.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <qdrawutil.h>

#include <iterator>

namespace vantorel {

namespace {

// A panel with the classic inset bevel, one pixel of shadow at the top and
// left and of light at the bottom and right, drawn the same under any style
// (a style's own sunken panel may be no more than two vertical lines).
class InsetPanel : public QLabel {
public:
    explicit InsetPanel(QWidget* parent) : QLabel(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        QPainter painter(this);
        qDrawShadePanel(&painter, rect(), palette(), true, 1);
    }
};

}  // namespace

StatusBar::StatusBar(int minimumPanelWidth, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 1, 0, 0);
    layout->setSpacing(2);
    for (QLabel*& panel : m_panels) {
        panel = new InsetPanel(this);
        panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        panel->setMinimumWidth(minimumPanelWidth);
        panel->setContentsMargins(3, 1, 3, 1);  // inside the bevel
    }
    const char* names[] = {"Status", "Date", "Time"};
    for (size_t k = 0; k < std::size(m_panels); ++k)
        m_panels[k]->setAccessibleDescription(QString::fromUtf8(names[k]));  // the name is the text shown
    layout->addWidget(m_panels[0], 1);
    layout->addWidget(m_panels[1], 0);
    layout->addWidget(m_panels[2], 0);
    m_panels[0]->setText(QStringLiteral("Status"));

    // Wake when the shown time next changes: on the second when the short
    // format shows seconds, else on the minute.
    m_tickMs = locale().timeFormat(QLocale::ShortFormat).contains(QLatin1Char('s')) ? 1000 : 60'000;
    m_clock.setSingleShot(true);
    connect(&m_clock, &QTimer::timeout, this, &StatusBar::showDateAndTime);
    showDateAndTime();
}

QString StatusBar::panelText(int panel) const { return m_panels[panel - 1]->text(); }

void StatusBar::setStatusText(const QString& text) {
    m_panels[0]->setText(text);
    m_panels[0]->repaint();
}

void StatusBar::showDateAndTime() {
    const QDateTime now = QDateTime::currentDateTime();
    m_panels[1]->setText(locale().toString(now.date(), QLocale::ShortFormat));
    m_panels[2]->setText(locale().toString(now.time(), QLocale::ShortFormat));
    const int msIntoTick = (now.time().second() * 1000 + now.time().msec()) % m_tickMs;
    m_clock.start(m_tickMs - msIntoTick + 20);
}

}  // namespace vantorel
