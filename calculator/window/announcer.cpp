#include "announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace vantorel {

namespace {

// The announcer is a notification to assistive technology.
QAccessibleInterface* notificationRole(const QString& className, QObject* object) {
    if (className == QLatin1String(Announcer::staticMetaObject.className()) && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

}  // namespace

Announcer::Announcer(QWidget* parent) : QFrame(parent), m_label(new QLabel(this)) {
    static const bool installed = [] {
        QAccessible::installFactory(notificationRole);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("announcer"));
    m_label->setObjectName(QStringLiteral("announcement"));
    m_label->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    m_label->hide();  // nothing to read until the first announcement
    setGeometry(0, 0, 0, 0);
}

void Announcer::announce(const QString& text) {
    m_label->setText(text);
    m_label->show();
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

QString resultAnnouncement(const QString& result) {
    constexpr qsizetype kReadWhole = 40;  // characters a listener takes in at once
    // Zero is shown in its trimmed form: nothing, or a lone point.
    if (result.isEmpty() || result == QLatin1String("."))
        return QStringLiteral("The result is zero");
    if (result.size() <= kReadWhole)
        return QStringLiteral("The result is %1").arg(result);
    const qsizetype digits = result.size() - result.count(QLatin1Char('.'));
    return QStringLiteral("The result has %1 digits and begins %2").arg(QLocale().toString(digits), result.left(20));
}

}  // namespace vantorel
