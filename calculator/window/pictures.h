// The window's pictures at the scale they are drawn at. A device scaled above
// 1 (a scaled screen, or a picture of the window taken at twice its size)
// gets the file with twice the pixels ("name@2x.jpg") where there is one,
// drawn at the designed size; any other the designed one. The choice is made
// each time a picture is drawn, so a window moved to a screen of another
// scale, or whose screen's scale changes, shows the sharp one at once.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QString>

class QPainter;

namespace vantorel {

// The picture `name` (from the program's resources) for a device ratio.
QPixmap picture(const QString& name, qreal ratio);

// A picture kept at the last ratio it was drawn at, loaded again when the
// ratio changes.
class ScaledPicture {
public:
    explicit ScaledPicture(QString name);
    const QPixmap& at(qreal ratio);
    const QPixmap& at(const QPainter& painter);
    // The designed size, in device-independent pixels.
    QSize size() const { return m_size; }

private:
    QString m_name;
    qreal m_ratio = 0;
    QPixmap m_pixmap;
    QSize m_size;
};

// A label showing a picture at its designed size from its top-left (to
// assistive technology, a graphic).
class PictureLabel : public QLabel {
public:
    PictureLabel(const QString& name, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScaledPicture m_picture;
};

}  // namespace vantorel
