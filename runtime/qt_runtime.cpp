/*
 * Carries the program's requests to Qt: boxes become modal dialogs over m_parent, and settings and
 * clipboard text go to Qt's own stores. Text crosses as UTF-8 in std::string and is converted to
 * and from QString in each call. Nothing is cached here, since each settings call builds its own
 * QSettings.
 */
#include "qt_runtime.h"

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QMessageBox>
#include <QSettings>

namespace vantorel::runtime {

namespace {

QString toQt(const std::string& text) { return QString::fromStdString(text); }

// Settings of the application appName: section/key in the per-user store of
// the organisation "Vantorel" (on Linux ~/.config/Vantorel/<appName>.conf).
QString settingKey(const std::string& section, const std::string& key) {
    return toQt(section) + QLatin1Char('/') + toQt(key);
}

}  // namespace

void QtRuntime::msgBox(const std::string& prompt, int style, const std::optional<std::string>& title) {
    // Only kStyleInformation brings an icon. A title that is present but empty stays empty, as
    // value_or falls back only for a missing one.
    QMessageBox box(style == kStyleInformation ? QMessageBox::Information : QMessageBox::NoIcon,
                    toQt(title.value_or(app().title)), toQt(prompt), QMessageBox::Ok, m_parent);
    // A prompt may break its lines with a lone carriage return.
    box.setText(box.text().replace(QLatin1Char('\r'), QLatin1Char('\n')));
    box.exec();
}

std::string QtRuntime::inputBox(const std::string& prompt, const std::string& title,
                                const std::string& defaultText) {
    bool accepted = false;
    const QString text = QInputDialog::getText(m_parent, toQt(title), toQt(prompt), QLineEdit::Normal,
                                               toQt(defaultText), &accepted);
    // An accepted empty text and a cancelled box look the same to the caller.
    return accepted ? text.toStdString() : std::string();
}

std::string QtRuntime::getSetting(const std::string& appName, const std::string& section,
                                  const std::string& key, const std::string& defaultValue) {
    const QSettings settings(QStringLiteral("Vantorel"), toQt(appName));
    const QVariant value = settings.value(settingKey(section, key));
    // isValid tells a missing key from a stored empty text: a key saved as "" reads back as "",
    // not as defaultValue.
    return value.isValid() ? value.toString().toStdString() : defaultValue;
}

void QtRuntime::saveSetting(const std::string& appName, const std::string& section,
                            const std::string& key, const std::string& value) {
    QSettings settings(QStringLiteral("Vantorel"), toQt(appName));
    settings.setValue(settingKey(section, key), toQt(value));
}

void QtRuntime::setClipboardText(const std::string& text) {
    QGuiApplication::clipboard()->setText(toQt(text));
}

std::string QtRuntime::clipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }

}  // namespace vantorel::runtime
