// A command button that shows a picture centred on its face, clipped by its
// border, and a second picture while it is held down. Enter clicks it as
// Space does; every key pressed on it is reported as keyDown.
#pragma once

#include <QPixmap>
#include <QPushButton>

namespace vantorel {

class PictureButton : public QPushButton {
    Q_OBJECT
public:
    PictureButton(const QPixmap& picture, const QPixmap& downPicture, QWidget* parent);

signals:
    // Windows-style key code (27 for Esc) and shift state (1 Shift, 2 Ctrl, 4 Alt).
    void keyDown(int keyCode, int shift);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPixmap m_picture;
    QPixmap m_downPicture;
};

}  // namespace vantorel
