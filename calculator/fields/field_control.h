// A number field's editing, without a widget, as QLineEdit keeps its own in a
// line control: the text, its rows (row_layout.h), the undo history
// (edit_history.h), the caret and the selection, and what each key does to
// them. The widget (big_text_edit.h) turns its events into calls here and
// shows what each call reports (an Outcome): it repaints, scrolls, tells
// assistive technology and restarts the caret's blinking.
//
// - An edit takes time independent of the text's length for a number of
//   uniform-width digits: the tail moves in place in a buffer with room to
//   spare, and only the rows' runs around the edit change. A long text is
//   moved in and out, never copied.
// - A new text, or an edit, that cannot get memory throws std::bad_alloc and
//   leaves the text, its rows, the caret and the history as they were.
// - A caret on a wrap point is at the start of the lower row, except after
//   End or a click past a row's end (atRowEnd()), where it shows at the end
//   of the upper one. Up, Down, Page Up and Page Down keep to the x where the
//   first of them started (the goal x), across shorter rows.
// - Read-only keeps the user's keys and typing from editing; the caret still
//   moves and selects. The program's own edits (insert, undo, setText) work
//   on a read-only field too, as a text cursor's do.
// - The clipboard keys belong to the window's Edit menu and Tab to the focus
//   chain: key() leaves them alone.
#pragma once

#include <QKeyCombination>
#include <QKeySequence>
#include <QString>

#include "edit_history.h"
#include "row_layout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <utility>

namespace vantorel {

class FieldControl {
public:
    // What the control asks of its owner, each time it needs it, so that the
    // answers follow the view's size.
    struct Host {
        std::function<qreal()> width;           // the width rows wrap at
        std::function<qsizetype()> rowsInView;  // Page Up/Down move by one row fewer
        // Whether outcomes carry each edit's removed and inserted text (for
        // assistive technology, when it listens); empty: never.
        std::function<bool()> wantsEditTexts;
        // Whether a key is one of the desktop's standard keys (select all,
        // undo, the clipboard's); empty: the platform's bindings, which need
        // a QGuiApplication.
        std::function<bool(QKeyCombination, QKeySequence::StandardKey)> isStandardKey;
    };

    // What a call did, for the view to show.
    struct Outcome {
        bool handled = true;            // false: a key the control leaves to others
        bool textChanged = false;       // the caret is then at the edit's end, nothing selected
        bool caretPlaced = false;       // the caret was set (maybe where it was): bring it into view
        bool selectionChanged = false;  // the caret or the selection moved
        qsizetype scrollRows = 0;       // Page Up/Down: the view scrolls as far as the caret went
        // The edit, when the text changed and the host wants its texts.
        bool hasEditTexts = false;
        qsizetype editFrom = 0;
        QString removedText;
        QString insertedText;
    };

    // The caret's moves. Left and Right first collapse a selection to its
    // start or end; words are as text_units.h has them; a page is the rows in
    // view less one.
    enum class Move {
        Left,
        Right,
        WordLeft,
        WordRight,
        RowStart,
        RowEnd,
        TextStart,
        TextEnd,
        Up,
        Down,
        PageUp,
        PageDown,
    };

    explicit FieldControl(Host host) : m_host(std::move(host)) {}
    FieldControl(const FieldControl&) = delete;  // the rows point at the text
    FieldControl& operator=(const FieldControl&) = delete;

    const QString& text() const { return m_text; }
    // Replaces the whole text, puts the caret at its start and forgets the
    // undo history. Hand a long text over with std::move: it is then not copied.
    void setText(QString text);

    // The characters' widths (as RowLayout::setAdvances); lays the text out anew.
    void setAdvances(const std::array<qreal, 256>& latin1, std::function<qreal(QChar)> measure);
    // Rows anew at the host's width.
    void relayout() { m_layout.layout(m_host.width()); }
    const RowLayout& rows() const { return m_layout; }

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    qsizetype anchor() const { return m_anchor; }
    qsizetype position() const { return m_position; }
    bool atRowEnd() const { return m_atRowEnd; }
    bool hasSelection() const { return m_anchor != m_position; }
    qsizetype selectionStart() const { return std::min(m_anchor, m_position); }
    qsizetype selectionEnd() const { return std::max(m_anchor, m_position); }
    QString selectedText() const { return m_text.mid(selectionStart(), selectionEnd() - selectionStart()); }
    // The row the caret shows in: the upper one on a wrap point after End.
    qsizetype caretRow() const;

    // Both are clamped to the text; the caret ends at position.
    Outcome setSelection(qsizetype anchor, qsizetype position);
    Outcome selectAll() { return setSelection(0, m_text.size()); }
    // As a click puts the caret (with Shift, extending the selection) and a
    // drag moves it; atRowEnd as RowLayout::positionInRow tells.
    Outcome placeCaret(qsizetype position, bool atRowEnd, bool extend);
    // As a double click: the run of letters and digits at position, the whole number.
    Outcome selectWordAt(qsizetype position);
    Outcome move(Move move, bool extend);

    // The program's edits, undoable, also on a read-only field.
    Outcome insert(QString text);  // replaces the selection, or inserts at the caret
    Outcome removeSelectedText();
    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }
    Outcome undo();
    Outcome redo();

    // The user's edits, refused on a read-only field. Typing replaces the
    // selection and merges with the typing just before it into one undo step;
    // Backspace and Delete remove the selection, else the character (word)
    // before or after the caret.
    Outcome type(const QString& text);
    Outcome deleteBackward(bool word);
    Outcome deleteForward(bool word);

    // A key as the user pressed it, with the text it types.
    Outcome key(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text);
    // Whether the field takes the key before any shortcut of the window could.
    bool takesKey(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) const;

private:
    bool isStandardKey(Qt::Key key, Qt::KeyboardModifiers modifiers, QKeySequence::StandardKey standard) const;
    bool isClipboardKey(Qt::Key key, Qt::KeyboardModifiers modifiers) const;
    bool isRedoKey(Qt::Key key, Qt::KeyboardModifiers modifiers) const;
    Outcome moveVertically(Move move, bool extend);
    Outcome moveCaret(qsizetype position, bool extend, bool atRowEnd = false, bool keepGoal = false);
    Outcome setCaretAndAnchor(qsizetype anchor, qsizetype position, bool atRowEnd);
    void makeRoom(qsizetype removedLength, QString& text);
    Outcome replace(qsizetype from, qsizetype to, QString text, bool typing);
    Outcome applyEdit(qsizetype from, qsizetype removedLength, QString text);

    static constexpr std::size_t kUndoSteps = 100;
    // Spare room in the text's buffer: an eighth of its length, at least a page.
    static constexpr qsizetype kSpareDivisor = 8;
    static constexpr qsizetype kSpareMinimum = 2048;

    Host m_host;
    QString m_text;
    RowLayout m_layout{m_text};
    qsizetype m_anchor = 0;
    qsizetype m_position = 0;
    bool m_atRowEnd = false;  // a caret on a wrap point shows at the end of the upper row
    qreal m_goalX = -1;       // the x Up/Down keep to; negative when unset
    bool m_readOnly = false;
    EditHistory m_history{kUndoSteps};
};

}  // namespace vantorel
