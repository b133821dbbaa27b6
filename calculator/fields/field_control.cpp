// The field's text is one QString as typed: an edit is one memmove of the
// tail, and text() hands it out without a copy. Keys are turned into the
// named moves and edits below; the widget shows their outcomes.
#include "field_control.h"

#include <cstring>

#include "text_units.h"

namespace vantorel {

// --- text and rows ----------------------------------------------------------

void FieldControl::setText(QString text) {
    const QString old = m_text;  // shared, not copied
    // Room to grow, so that the first keystroke does not pay for it. A text
    // handed over unshared grows in place where the allocator can (a large
    // block is remapped, not copied), so a long result is not held twice.
    try {
        m_text = std::move(text);
        m_text.reserve(m_text.size() + m_text.size() / kSpareDivisor + kSpareMinimum);
        m_layout.rebuild();
        relayout();
    } catch (...) {
        // No memory for the new text: the field keeps the old one (shared,
        // so taking it back allocates nothing; its rows are a handful).
        m_text = old;
        m_layout.rebuild();
        relayout();
        throw;
    }
    m_history.clear();
    m_anchor = m_position = 0;
    m_atRowEnd = false;
    m_goalX = -1;
}

void FieldControl::setAdvances(const std::array<qreal, 256>& latin1, std::function<qreal(QChar)> measure) {
    m_layout.setAdvances(latin1, std::move(measure));
    m_layout.rebuild();
    relayout();
}

qsizetype FieldControl::caretRow() const {
    const qsizetype row = m_layout.rowOfPosition(m_position);
    if (m_atRowEnd && row > 0 && m_layout.rowStart(row) == m_position && m_text.at(m_position - 1) != QLatin1Char('\n'))
        return row - 1;
    return row;
}

// --- caret and selection ----------------------------------------------------

FieldControl::Outcome FieldControl::setSelection(qsizetype anchor, qsizetype position) {
    const qsizetype n = m_text.size();
    m_goalX = -1;
    return setCaretAndAnchor(std::clamp<qsizetype>(anchor, 0, n), std::clamp<qsizetype>(position, 0, n), false);
}

FieldControl::Outcome FieldControl::placeCaret(qsizetype position, bool atRowEnd, bool extend) {
    position = std::clamp<qsizetype>(position, 0, m_text.size());
    m_goalX = -1;
    return setCaretAndAnchor(extend ? m_anchor : position, position, atRowEnd);
}

FieldControl::Outcome FieldControl::selectWordAt(qsizetype position) {
    position = std::clamp<qsizetype>(position, 0, m_text.size());
    const auto inWord = [this](qsizetype i) { return m_text.at(i).isLetterOrNumber(); };
    qsizetype start = position;
    while (start > 0 && inWord(start - 1))
        --start;
    qsizetype end = position;
    while (end < m_text.size() && inWord(end))
        ++end;
    m_goalX = -1;
    return setCaretAndAnchor(start, end, false);
}

FieldControl::Outcome FieldControl::move(Move move, bool extend) {
    switch (move) {
    case Move::Left:
        if (!extend && hasSelection())
            return moveCaret(selectionStart(), false);
        return moveCaret(m_position - 1, extend);
    case Move::Right:
        if (!extend && hasSelection())
            return moveCaret(selectionEnd(), false);
        return moveCaret(m_position + 1, extend);
    case Move::WordLeft:
        return moveCaret(text_units::previousWordStart(m_text, m_position), extend);
    case Move::WordRight:
        return moveCaret(text_units::nextWordStart(m_text, m_position), extend);
    case Move::RowStart:
        return moveCaret(m_layout.rowStart(caretRow()), extend);
    case Move::RowEnd: {
        // The end of a row that wraps is the next row's start: shown at this row's end.
        const qsizetype row = caretRow();
        const qsizetype contentEnd = m_layout.rowContentEnd(row);
        return moveCaret(contentEnd, extend, contentEnd == m_layout.rowEnd(row) && row + 1 < m_layout.rowCount());
    }
    case Move::TextStart:
        return moveCaret(0, extend);
    case Move::TextEnd:
        return moveCaret(m_text.size(), extend);
    case Move::Up:
    case Move::Down:
    case Move::PageUp:
    case Move::PageDown:
        return moveVertically(move, extend);
    }
    return {};
}

// Up and Down stop at the first and last rows; a page stops short of them.
FieldControl::Outcome FieldControl::moveVertically(Move move, bool extend) {
    const qsizetype row = caretRow();
    if (m_goalX < 0)
        m_goalX = m_layout.xInRow(row, m_position);
    const auto page = [this] { return std::max<qsizetype>(1, m_host.rowsInView() - 1); };
    qsizetype target = row;
    switch (move) {
    case Move::Up:
        target = row - 1;
        break;
    case Move::Down:
        target = row + 1;
        break;
    case Move::PageUp:
        target = std::max<qsizetype>(0, row - page());
        break;
    default:
        target = std::min(m_layout.rowCount() - 1, row + page());
        break;
    }
    if (target < 0 || target >= m_layout.rowCount())
        return {};
    bool atRowEnd = false;
    const qsizetype position = m_layout.positionInRow(target, m_goalX, &atRowEnd);
    Outcome outcome = moveCaret(position, extend, atRowEnd, true);
    if (move == Move::PageUp || move == Move::PageDown)
        outcome.scrollRows = target - row;
    return outcome;
}

FieldControl::Outcome FieldControl::moveCaret(qsizetype position, bool extend, bool atRowEnd, bool keepGoal) {
    if (!keepGoal)
        m_goalX = -1;
    position = std::clamp<qsizetype>(position, 0, m_text.size());
    return setCaretAndAnchor(extend ? m_anchor : position, position, atRowEnd);
}

FieldControl::Outcome FieldControl::setCaretAndAnchor(qsizetype anchor, qsizetype position, bool atRowEnd) {
    Outcome outcome;
    outcome.caretPlaced = true;
    outcome.selectionChanged = position != m_position || ((anchor != position || hasSelection()) &&
                                                          (anchor != m_anchor || position != m_position));
    m_anchor = anchor;
    m_position = position;
    m_atRowEnd = atRowEnd;
    return outcome;
}

// --- editing ----------------------------------------------------------------

FieldControl::Outcome FieldControl::insert(QString text) {
    if (text.isEmpty() && !hasSelection())
        return {};
    return replace(selectionStart(), selectionEnd(), std::move(text), false);
}

FieldControl::Outcome FieldControl::removeSelectedText() {
    if (!hasSelection())
        return {};
    return replace(selectionStart(), selectionEnd(), QString(), false);
}

FieldControl::Outcome FieldControl::undo() {
    Outcome outcome;
    m_history.undo(m_text, [&](qsizetype position, qsizetype length, QString text) {
        outcome = applyEdit(position, length, std::move(text));
    });
    return outcome;
}

FieldControl::Outcome FieldControl::redo() {
    Outcome outcome;
    m_history.redo(m_text, [&](qsizetype position, qsizetype length, QString text) {
        outcome = applyEdit(position, length, std::move(text));
    });
    return outcome;
}

FieldControl::Outcome FieldControl::type(const QString& text) {
    if (m_readOnly || text.isEmpty())
        return {};
    return replace(selectionStart(), selectionEnd(), text, true);
}

FieldControl::Outcome FieldControl::deleteBackward(bool word) {
    if (m_readOnly)
        return {};
    if (hasSelection())
        return removeSelectedText();
    if (m_position == 0)
        return {};
    return replace(word ? text_units::previousWordStart(m_text, m_position) : m_position - 1, m_position, QString(),
                   false);
}

FieldControl::Outcome FieldControl::deleteForward(bool word) {
    if (m_readOnly)
        return {};
    if (hasSelection())
        return removeSelectedText();
    if (m_position == m_text.size())
        return {};
    return replace(m_position, word ? text_units::nextWordStart(m_text, m_position) : m_position + 1, QString(), false);
}

// Makes the buffer ready for an edit that replaces removedLength characters
// by text, before anything changes, so that an edit that cannot get memory
// throws with the text and its history as they were. The buffer is
// reallocated only when shared or full, and then with room for an eighth
// more, so reallocations stay rare. When all of it is replaced (a paste over
// select all), the new text becomes the buffer: it grows in place when handed
// over unshared.
void FieldControl::makeRoom(qsizetype removedLength, QString& text) {
    const qsizetype newSize = m_text.size() - removedLength + text.size();
    const qsizetype room = newSize + newSize / kSpareDivisor + kSpareMinimum;
    if (removedLength == m_text.size())
        text.reserve(room);
    else if (!m_text.isDetached() || newSize > m_text.capacity())
        m_text.reserve(room);
}

FieldControl::Outcome FieldControl::replace(qsizetype from, qsizetype to, QString text, bool typing) {
    makeRoom(to - from, text);
    m_history.record(m_text, from, to, text.size(), typing);
    return applyEdit(from, to - from, std::move(text));
}

FieldControl::Outcome FieldControl::applyEdit(qsizetype from, qsizetype removedLength, QString text) {
    makeRoom(removedLength, text);
    Outcome outcome;
    outcome.textChanged = true;
    if (m_host.wantsEditTexts && m_host.wantsEditTexts()) {
        // The removed range alone is copied (all of the text is shared, not
        // copied), the inserted text is shared.
        outcome.hasEditTexts = true;
        outcome.editFrom = from;
        outcome.removedText = m_text.mid(from, removedLength);
        outcome.insertedText = text;
    }
    const qsizetype inserted = text.size();
    // The tail moves in place. (QString::insert at 0 reallocates whenever
    // there is no room before the text, and replace() whenever the text
    // grows: both cost a copy of it all.)
    const qsizetype oldSize = m_text.size();
    const qsizetype tail = oldSize - from - removedLength;
    const qsizetype newSize = oldSize - removedLength + inserted;
    if (removedLength == oldSize) {
        // All of it replaced: the old text, likely kept by the undo step, is
        // neither copied nor moved.
        m_text = std::move(text);
    } else {
        if (newSize > oldSize)
            m_text.resize(newSize);
        QChar* chars = m_text.data();
        std::memmove(chars + from + inserted, chars + from + removedLength, std::size_t(tail) * sizeof(QChar));
        std::copy(text.begin(), text.end(), chars + from);
        if (newSize < oldSize)
            m_text.resize(newSize);
    }
    m_layout.update(from, removedLength, inserted);
    relayout();
    m_anchor = m_position = from + inserted;
    m_atRowEnd = false;
    m_goalX = -1;
    return outcome;
}

// --- keys -------------------------------------------------------------------

bool FieldControl::isStandardKey(Qt::Key key, Qt::KeyboardModifiers modifiers,
                                 QKeySequence::StandardKey standard) const {
    // As QKeyEvent::matches: the keypad and group switch make no difference.
    const QKeyCombination combination(modifiers & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier), key);
    if (m_host.isStandardKey)
        return m_host.isStandardKey(combination, standard);
    return QKeySequence::keyBindings(standard).contains(QKeySequence(combination));
}

// The platform's Redo keys, and Ctrl+Y everywhere (the X11 and GNOME
// bindings lack it, but people who use Ctrl+Z expect it).
bool FieldControl::isRedoKey(Qt::Key key, Qt::KeyboardModifiers modifiers) const {
    const Qt::KeyboardModifiers plain = modifiers & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    return isStandardKey(key, modifiers, QKeySequence::Redo) || (key == Qt::Key_Y && plain == Qt::ControlModifier);
}

// The window's Edit menu owns the clipboard keys.
bool FieldControl::isClipboardKey(Qt::Key key, Qt::KeyboardModifiers modifiers) const {
    return isStandardKey(key, modifiers, QKeySequence::Cut) || isStandardKey(key, modifiers, QKeySequence::Copy) ||
           isStandardKey(key, modifiers, QKeySequence::Paste);
}

bool FieldControl::takesKey(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) const {
    if (isClipboardKey(key, modifiers))
        return false;
    if (isStandardKey(key, modifiers, QKeySequence::SelectAll) || isStandardKey(key, modifiers, QKeySequence::Undo) ||
        isRedoKey(key, modifiers))
        return true;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return !(modifiers & Qt::AltModifier);
    default:
        break;
    }
    const Qt::KeyboardModifiers rest = modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return rest == Qt::NoModifier && !text.isEmpty() && text.at(0).isPrint();
}

FieldControl::Outcome FieldControl::key(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    Outcome leftAlone;
    leftAlone.handled = false;
    if (isClipboardKey(key, modifiers))
        return leftAlone;
    modifiers &= ~Qt::KeypadModifier;
    const bool extend = modifiers & Qt::ShiftModifier;
    const bool control = modifiers & Qt::ControlModifier;

    if (isStandardKey(key, modifiers, QKeySequence::SelectAll))
        return selectAll();
    if (isStandardKey(key, modifiers, QKeySequence::Undo))
        return m_readOnly ? Outcome() : undo();
    if (isRedoKey(key, modifiers))
        return m_readOnly ? Outcome() : redo();
    if (modifiers & Qt::AltModifier)
        return leftAlone;

    switch (key) {
    case Qt::Key_Tab:  // the focus chain's
    case Qt::Key_Backtab:
        return leftAlone;
    case Qt::Key_Left:
        return move(control ? Move::WordLeft : Move::Left, extend);
    case Qt::Key_Right:
        return move(control ? Move::WordRight : Move::Right, extend);
    case Qt::Key_Up:
        return move(Move::Up, extend);
    case Qt::Key_Down:
        return move(Move::Down, extend);
    case Qt::Key_PageUp:
        return move(Move::PageUp, extend);
    case Qt::Key_PageDown:
        return move(Move::PageDown, extend);
    case Qt::Key_Home:
        return move(control ? Move::TextStart : Move::RowStart, extend);
    case Qt::Key_End:
        return move(control ? Move::TextEnd : Move::RowEnd, extend);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return m_readOnly ? Outcome() : insert(QStringLiteral("\n"));
    case Qt::Key_Backspace:  // with Ctrl, back to the start of the word
        return deleteBackward(control);
    case Qt::Key_Delete:  // with Ctrl, up to the start of the next word
        return deleteForward(control);
    default:
        break;
    }

    const bool printable = !text.isEmpty() &&
                           std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
    if (printable && !control && !(modifiers & Qt::MetaModifier))
        return type(text);
    return leftAlone;
}

}  // namespace vantorel
