// A plain-text field for numbers of millions of digits: wraps anywhere at the
// viewport's width, holds its rows as spans (row_layout.h) and paints only
// those in view, and edits in time independent of the text's length for a
// number of uniform-width digits.
// The text, caret, selection, undo and what each key does are the field's
// control (field_control.h), which knows no widget; this widget turns events
// into its calls and shows what they did. The cut/copy/paste keys are left to
// the window's Edit menu, Tab moves the focus.
#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include "field_control.h"

#include <utility>

namespace vantorel {

class BigTextEdit : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit BigTextEdit(QWidget* parent = nullptr);
    explicit BigTextEdit(const QString& text, QWidget* parent = nullptr);

    // Replaces the whole text, puts the caret at its start and forgets the undo
    // history. Hand a long text over with std::move: it is then not copied.
    void setPlainText(QString text);
    QString toPlainText() const { return m_control.text(); }

    bool isReadOnly() const { return m_control.isReadOnly(); }
    void setReadOnly(bool readOnly);

    bool hasSelection() const { return m_control.hasSelection(); }
    QString selectedText() const { return m_control.selectedText(); }
    qsizetype cursorPosition() const { return m_control.position(); }
    qsizetype anchorPosition() const { return m_control.anchor(); }
    // Both are clamped to the text; the caret ends at position.
    void setSelection(qsizetype anchor, qsizetype position);
    void selectAll();

    // Edits as a text cursor does: they work on a read-only field too, the
    // read-only state only keeps the user's keys from editing. Both are undoable.
    void removeSelectedText();
    void insertText(QString text);  // replaces the selection, or inserts at the caret

    bool isUndoAvailable() const { return m_control.canUndo(); }
    bool isRedoAvailable() const { return m_control.canRedo(); }
    void undo();
    void redo();

    // Rows of the current layout, for the tests.
    qsizetype rowCount() const { return rows().rowCount(); }

    // For assistive technology (big_text_edit_accessible.h): the box of the
    // character at position in global coordinates, the position nearest a
    // global point, the row that holds a position as [start, end), and
    // scrolling a position into view.
    QRect characterRect(qsizetype position);
    qsizetype positionAtGlobal(QPoint global);
    std::pair<qsizetype, qsizetype> rowAround(qsizetype position) const;
    void scrollToPosition(qsizetype position);

signals:
    void textChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    void refreshFont();
    const RowLayout& rows() const { return m_control.rows(); }
    qreal availableWidth() const;
    int visibleRows() const;
    qsizetype positionAt(QPointF point, bool* atRowEnd);

    // Shows what a call of the control did: scrolls, repaints, restarts the
    // caret's blinking, tells assistive technology, and signals an edit.
    void showOutcome(const FieldControl::Outcome& outcome);
    // Tells assistive technology that the caret moved and what is selected.
    void notifyCaret();
    void ensureCaretVisible();
    void updateScrollBar();
    void updateToolTip();
    void restartBlink();

    static constexpr int kMargin = 4;
    static constexpr int kToolTipThreshold = 60;
    static constexpr qint64 kBlinkTimeoutMs = 10'000;  // as desktops commonly stop a caret's blinking

    FieldControl m_control;

    QFont m_paintFont;
    qreal m_lineHeight = 1;
    qreal m_ascent = 0;

    QTimer m_blinkTimer;
    QElapsedTimer m_sinceInput;
    bool m_caretShown = false;
};

}  // namespace vantorel
