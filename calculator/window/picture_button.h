// A command button that shows a picture centred on its face, clipped by its
// border (the same under every style; at the scale it is drawn at,
// pictures.h), and a second picture
// while it is held down. Enter clicks it as Space does; every key pressed on
// it is reported as keyDown.
#pragma once

#include <QPushButton>

#include "pictures.h"

namespace vantorel {

class PictureButton : public QPushButton {
    Q_OBJECT
public:
    // The picture shows inside the button less this border, under any style.
    static constexpr int kBorder = 1;

    // The pictures by their file names.
    PictureButton(const QString& picture, const QString& downPicture, QWidget* parent);

signals:
    // Windows-style key code (27 for Esc) and shift state (1 Shift, 2 Ctrl, 4 Alt).
    void keyDown(int keyCode, int shift);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ScaledPicture m_picture;
    ScaledPicture m_downPicture;
};

}  // namespace vantorel
