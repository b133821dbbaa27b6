#include "pictures.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <utility>

namespace vantorel {

QPixmap picture(const QString& name, qreal ratio) {
    if (ratio > 1.0) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        QPixmap sharp(QStringLiteral(":/assets/") + name.left(dot) + QStringLiteral("@2x") + name.mid(dot));
        if (!sharp.isNull()) {
            sharp.setDevicePixelRatio(2.0);
            return sharp;
        }
    }
    return QPixmap(QStringLiteral(":/assets/") + name);
}

ScaledPicture::ScaledPicture(QString name) : m_name(std::move(name)) {
    m_size = at(1.0).deviceIndependentSize().toSize();
}

const QPixmap& ScaledPicture::at(qreal ratio) {
    // Only two pictures exist: any ratio above 1 is the sharp one.
    const qreal wanted = ratio > 1.0 ? 2.0 : 1.0;
    if (wanted != m_ratio) {
        m_pixmap = picture(m_name, wanted);
        m_ratio = wanted;
    }
    return m_pixmap;
}

// The device the painter really draws on (a window's backing store, or the
// picture a grab draws into), not the widget it was opened on.
const QPixmap& ScaledPicture::at(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device = engine && engine->paintDevice() ? engine->paintDevice() : painter.device();
    return at(device ? device->devicePixelRatioF() : 1.0);
}

PictureLabel::PictureLabel(const QString& name, QWidget* parent) : QLabel(parent), m_picture(name) {
    setPixmap(m_picture.at(1.0));  // its size, and its role as a graphic; painted below at the device's scale
}

void PictureLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture.at(painter));
}

}  // namespace vantorel
