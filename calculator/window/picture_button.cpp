/*
 * Paints a push button as the style's bevel with a picture over it, and reports key presses before
 * acting on them. Painting picks the picture from the button's down state, so a click started by
 * Enter shows the second one as a mouse press does.
 */
#include "picture_button.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace vantorel {

PictureButton::PictureButton(const QString& picture, const QString& downPicture, QWidget* parent)
    : QPushButton(parent), m_picture(picture), m_downPicture(downPicture) {}

void PictureButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    // The face is the designed one whatever the style: the button less its
    // one-pixel border (a style's own content margins would clip the picture).
    const QPixmap& picture = (isDown() ? m_downPicture : m_picture).at(painter);
    const QRect face = rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
    painter.setClipRect(face);
    const QSize size = picture.deviceIndependentSize().toSize();
    // Centres on whole pixels: on a 100 by 40 button a 32 by 32 picture moves by (49, 19) less
    // (15, 15), to (34, 4).
    painter.drawPixmap(QRect(QPoint(0, 0), size).translated(rect().center() - QRect(QPoint(0, 0), size).center()),
                       picture);
    painter.setClipping(false);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = face.adjusted(1, 1, -1, -1);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void PictureButton::keyPressEvent(QKeyEvent* event) {
    // Escape alone is translated; other keys keep Qt's number.
    int keyCode = event->key();
    if (keyCode == Qt::Key_Escape)
        keyCode = 27;
    int shift = 0;
    if (event->modifiers() & Qt::ShiftModifier)
        shift |= 1;
    if (event->modifiers() & Qt::ControlModifier)
        shift |= 2;
    if (event->modifiers() & Qt::AltModifier)
        shift |= 4;
    // Listeners hear of the key before it has any effect on the button.
    emit keyDown(keyCode, shift);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The click follows after a short press, not before this returns.
        animateClick();
        return;
    }
    QPushButton::keyPressEvent(event);
}

}  // namespace vantorel
