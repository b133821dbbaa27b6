#include "qt_runtime.h"

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QSettings>

#include <new>
#include <stdexcept>
#include <utility>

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
    QMessageBox box(style == kStyleInformation ? QMessageBox::Information : QMessageBox::NoIcon,
                    toQt(title.value_or(app().title)), toQt(prompt), QMessageBox::Ok, m_parent);
    // A prompt may break its lines with a lone carriage return.
    box.setText(box.text().replace(QLatin1Char('\r'), QLatin1Char('\n')));
    box.exec();
}

std::string QtRuntime::inputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) {
    bool accepted = false;
    const QString text = QInputDialog::getText(m_parent, toQt(title), toQt(prompt), QLineEdit::Normal,
                                               toQt(defaultText), &accepted);
    return accepted ? text.toStdString() : std::string();
}

std::string QtRuntime::getSetting(const std::string& appName, const std::string& section, const std::string& key,
                                  const std::string& defaultValue) {
    const QSettings settings(QStringLiteral("Vantorel"), toQt(appName));
    const QVariant value = settings.value(settingKey(section, key));
    return value.isValid() ? value.toString().toStdString() : defaultValue;
}

void QtRuntime::saveSetting(const std::string& appName, const std::string& section, const std::string& key,
                            const std::string& value) {
    QSettings settings(QStringLiteral("Vantorel"), toQt(appName));
    settings.setValue(settingKey(section, key), toQt(value));
}

namespace {

// Plain text on the clipboard, made into UTF-8 bytes once, when first asked
// for, and handed out as those bytes to every program that asks (QMimeData's
// own text would be kept as UTF-16 and converted on every request).
class OfferedText : public QMimeData {
public:
    explicit OfferedText(std::function<std::string()> render) : m_render(std::move(render)) {}

    // The text given up, once the clipboard holds another: the object may
    // outlive its use (Qt's Wayland clipboard never deletes what it was
    // given), its text must not.
    void release() {
        m_render = nullptr;
        m_bytes = QByteArray();
    }

    QStringList formats() const override { return {kUtf8, kPlain}; }
    bool hasFormat(const QString& format) const override { return format == kUtf8 || format == kPlain; }

protected:
    QVariant retrieveData(const QString& format, QMetaType type) const override {
        if (!hasFormat(format))
            return {};
        if (m_render) {
            // Without the memory to make it, the asking program gets no
            // text (this runs inside the clipboard's answer to it, where no
            // message can be shown); the next ask tries again.
            try {
                const std::string text = m_render();
                m_bytes = QByteArray(text.data(), static_cast<qsizetype>(text.size()));
                m_render = nullptr;
            } catch (const std::bad_alloc&) {
                return {};
            } catch (const std::length_error&) {
                return {};
            }
        }
        if (type.id() == QMetaType::QString)
            return QString::fromUtf8(m_bytes);
        return m_bytes;
    }

private:
    static inline const QString kUtf8 = QStringLiteral("text/plain;charset=utf-8");
    static inline const QString kPlain = QStringLiteral("text/plain");
    mutable std::function<std::string()> m_render;
    mutable QByteArray m_bytes;
};

}  // namespace

void QtRuntime::setClipboardText(const std::string& text) {
    offerClipboardText([text] { return text; });
}

namespace {

// The text offered last, while the clipboard may hold it (where the clipboard
// deletes it, the pointer goes null).
QPointer<OfferedText> offered;

}  // namespace

void QtRuntime::offerClipboardText(std::function<std::string()> render) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    static const bool watching = [clipboard] {
        // Another program took the clipboard: what was offered is not asked
        // for any more.
        QObject::connect(clipboard, &QClipboard::dataChanged, qApp, [clipboard] {
            if (offered && !clipboard->ownsClipboard())
                offered->release();
        });
        return true;
    }();
    (void)watching;
    if (offered)
        offered->release();
    auto* text = new OfferedText(std::move(render));
    clipboard->setMimeData(text);
    offered = text;
}

std::string QtRuntime::clipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }

}  // namespace vantorel::runtime
