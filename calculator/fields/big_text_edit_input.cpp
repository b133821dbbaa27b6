// The number field's keys, mouse, focus and input method: what a person does
// to it, handed to the field's control (field_control.h) as keys, caret
// placements and typed text, and what that did shown (big_text_edit.cpp).
#include "big_text_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace vantorel {

// --- keyboard, mouse, focus -------------------------------------------------

bool BigTextEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_control.takesKey(Qt::Key(key->key()), key->modifiers(), key->text())) {
            key->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void BigTextEdit::keyPressEvent(QKeyEvent* event) {
    // Shift+F10 opens the context menu under the caret, as the Menu key does
    // (which Qt turns into a context menu event by itself).
    if (event->key() == Qt::Key_F10 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
        const QRect caret = inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(-viewport()->pos());
        emit customContextMenuRequested(caret.bottomLeft());
        return;
    }
    const FieldControl::Outcome outcome = m_control.key(Qt::Key(event->key()), event->modifiers(), event->text());
    if (outcome.handled) {
        showOutcome(outcome);
        return;
    }
    // Tab goes to the focus chain; the rest (the clipboard keys, with Alt) to the window.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && !(event->modifiers() & Qt::AltModifier)) {
        focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    event->ignore();
}

void BigTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    showOutcome(m_control.type(event->commitString()));  // nothing on a read-only field
    event->accept();
}

QVariant BigTextEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    const qsizetype row = m_control.caretRow();
    const qsizetype start = rows().rowStart(row);
    const qsizetype position = m_control.position();
    switch (query) {
    case Qt::ImEnabled:
        return !m_control.isReadOnly();
    case Qt::ImCursorRectangle: {
        const qreal top = kMargin + qreal(row - verticalScrollBar()->value()) * m_lineHeight;
        const QRectF caret(kMargin + rows().xInRow(row, position), top, 1, m_lineHeight);
        return caret.translated(viewport()->pos()).toRect();
    }
    case Qt::ImCursorPosition:
        return int(position - start);
    case Qt::ImAnchorPosition:
        return int(std::clamp(m_control.anchor(), start, rows().rowContentEnd(row)) - start);
    case Qt::ImSurroundingText:  // the caret's row: never the whole of a huge text
        return m_control.text().mid(start, rows().rowContentEnd(row) - start);
    case Qt::ImCurrentSelection:
        return selectedText().left(1000);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void BigTextEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    bool atRowEnd = false;
    const qsizetype position = positionAt(event->position(), &atRowEnd);
    showOutcome(m_control.placeCaret(position, atRowEnd, event->modifiers() & Qt::ShiftModifier));
}

void BigTextEdit::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    bool atRowEnd = false;
    const qsizetype position = positionAt(event->position(), &atRowEnd);  // past the edges: the row beyond
    showOutcome(m_control.placeCaret(position, atRowEnd, true));
}

void BigTextEdit::mouseReleaseEvent(QMouseEvent* event) { event->setAccepted(event->button() == Qt::LeftButton); }

// Selects the run of letters and digits under the pointer: the whole number.
void BigTextEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    bool atRowEnd = false;
    showOutcome(m_control.selectWordAt(positionAt(event->position(), &atRowEnd)));
}

void BigTextEdit::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void BigTextEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    m_blinkTimer.stop();
    m_caretShown = false;
    viewport()->update();
}

}  // namespace vantorel
