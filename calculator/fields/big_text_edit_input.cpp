// The number field's keys, mouse, focus and input method: what a person does
// to it, turned into caret moves and edits (big_text_edit.cpp).
#include "big_text_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "text_units.h"

namespace vantorel {

// --- keyboard, mouse, focus -------------------------------------------------

// The window's Edit menu owns the clipboard keys.
bool BigTextEdit::isClipboardKey(const QKeyEvent* event) const {
    return event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Copy) ||
           event->matches(QKeySequence::Paste);
}

// Keys the field takes before any shortcut of the window could.
bool BigTextEdit::handlesKey(const QKeyEvent* event) const {
    if (event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Undo) ||
        event->matches(QKeySequence::Redo))
        return true;
    switch (event->key()) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_Backspace: case Qt::Key_Delete: case Qt::Key_Return: case Qt::Key_Enter:
        return !(event->modifiers() & Qt::AltModifier);
    default:
        break;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return modifiers == Qt::NoModifier && !event->text().isEmpty() && event->text().at(0).isPrint();
}

bool BigTextEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isClipboardKey(key) && handlesKey(key)) {
            key->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void BigTextEdit::keyPressEvent(QKeyEvent* event) {
    if (isClipboardKey(event)) {
        event->ignore();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool extend = modifiers & Qt::ShiftModifier;
    const bool control = modifiers & Qt::ControlModifier;
    const qsizetype n = m_text.size();

    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (event->matches(QKeySequence::Undo)) {
        if (!m_readOnly)
            undo();
        return;
    }
    if (event->matches(QKeySequence::Redo)) {
        if (!m_readOnly)
            redo();
        return;
    }
    if (modifiers & Qt::AltModifier) {
        event->ignore();
        return;
    }

    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        focusNextPrevChild(event->key() == Qt::Key_Tab && !extend);
        return;
    case Qt::Key_Left:
        if (control)
            moveCaret(text_units::previousWordStart(m_text, m_position), extend);
        else if (!extend && hasSelection())
            moveCaret(std::min(m_anchor, m_position), false);
        else
            moveCaret(m_position - 1, extend);
        return;
    case Qt::Key_Right:
        if (control)
            moveCaret(text_units::nextWordStart(m_text, m_position), extend);
        else if (!extend && hasSelection())
            moveCaret(std::max(m_anchor, m_position), false);
        else
            moveCaret(m_position + 1, extend);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const qsizetype row = caretRow();
        if (m_goalX < 0)
            m_goalX = xInRow(row, m_position);
        const qsizetype page = std::max(1, visibleRows() - 1);
        qsizetype target = row;
        switch (event->key()) {
        case Qt::Key_Up: target = row - 1; break;
        case Qt::Key_Down: target = row + 1; break;
        case Qt::Key_PageUp: target = std::max<qsizetype>(0, row - page); break;
        default: target = std::min(m_layout.rowCount() - 1, row + page); break;
        }
        if (target < 0 || target >= m_layout.rowCount())
            return;
        if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
            QScrollBar* bar = verticalScrollBar();
            bar->setValue(int(bar->value() + (target - row)));
        }
        bool atRowEnd = false;
        const qsizetype position = positionInRow(target, m_goalX, &atRowEnd);
        moveCaret(position, extend, atRowEnd, true);
        return;
    }
    case Qt::Key_Home:
        moveCaret(control ? 0 : rowStart(caretRow()), extend);
        return;
    case Qt::Key_End: {
        if (control) {
            moveCaret(n, extend);
            return;
        }
        const qsizetype row = caretRow();
        const qsizetype contentEnd = rowContentEnd(row);
        moveCaret(contentEnd, extend, contentEnd == rowEnd(row) && row + 1 < m_layout.rowCount());
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_readOnly)
            replace(std::min(m_anchor, m_position), std::max(m_anchor, m_position), QStringLiteral("\n"), false);
        return;
    case Qt::Key_Backspace:  // with Ctrl, back to the start of the word
        if (m_readOnly)
            return;
        if (hasSelection())
            removeSelectedText();
        else if (m_position > 0)
            replace(control ? text_units::previousWordStart(m_text, m_position) : m_position - 1, m_position,
                    QString(), false);
        return;
    case Qt::Key_Delete:  // with Ctrl, up to the start of the next word
        if (m_readOnly)
            return;
        if (hasSelection())
            removeSelectedText();
        else if (m_position < n)
            replace(m_position, control ? text_units::nextWordStart(m_text, m_position) : m_position + 1, QString(),
                    false);
        return;
    default:
        break;
    }

    const QString text = event->text();
    const bool printable = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
    if (printable && !control && !(modifiers & Qt::MetaModifier)) {
        if (!m_readOnly)
            replace(std::min(m_anchor, m_position), std::max(m_anchor, m_position), text, true);
        return;
    }
    event->ignore();
}

void BigTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!m_readOnly && !event->commitString().isEmpty())
        replace(std::min(m_anchor, m_position), std::max(m_anchor, m_position), event->commitString(), true);
    event->accept();
}

QVariant BigTextEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    auto* self = const_cast<BigTextEdit*>(this);  // the width cache fills lazily
    const qsizetype row = caretRow();
    const qsizetype start = rowStart(row);
    switch (query) {
    case Qt::ImEnabled:
        return !m_readOnly;
    case Qt::ImCursorRectangle: {
        const qreal top = kMargin + qreal(row - verticalScrollBar()->value()) * m_lineHeight;
        const QRectF caret(kMargin + self->xInRow(row, m_position), top, 1, m_lineHeight);
        return caret.translated(viewport()->pos()).toRect();
    }
    case Qt::ImCursorPosition:
        return int(m_position - start);
    case Qt::ImAnchorPosition:
        return int(std::clamp(m_anchor, start, rowContentEnd(row)) - start);
    case Qt::ImSurroundingText:  // the caret's row: never the whole of a huge text
        return m_text.mid(start, rowContentEnd(row) - start);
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
    m_goalX = -1;
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    setCaretAndAnchor(extend ? m_anchor : position, position, atRowEnd);
}

void BigTextEdit::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    bool atRowEnd = false;
    const qsizetype position = positionAt(event->position(), &atRowEnd);  // past the edges: the row beyond
    m_goalX = -1;
    setCaretAndAnchor(m_anchor, position, atRowEnd);
}

void BigTextEdit::mouseReleaseEvent(QMouseEvent* event) {
    event->setAccepted(event->button() == Qt::LeftButton);
}

// Selects the run of letters and digits under the pointer: the whole number.
void BigTextEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    bool atRowEnd = false;
    const qsizetype position = positionAt(event->position(), &atRowEnd);
    const auto inWord = [this](qsizetype i) { return m_text.at(i).isLetterOrNumber(); };
    qsizetype start = position;
    while (start > 0 && inWord(start - 1))
        --start;
    qsizetype end = position;
    while (end < m_text.size() && inWord(end))
        ++end;
    m_goalX = -1;
    setCaretAndAnchor(start, end, false);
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
