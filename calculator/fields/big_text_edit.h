// A plain-text field for numbers of millions of digits: wraps anywhere at the
// viewport's width, holds its rows as spans (row_layout.h) and paints only
// those in view, and edits in time independent of the text's length for a
// number of uniform-width digits.
// The cut/copy/paste keys are left to the window's Edit menu, Tab moves the
// focus. How the layout works is described at the top of big_text_edit.cpp.
#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QTimer>

#include "edit_history.h"
#include "row_layout.h"

#include <array>
#include <utility>
#include <vector>

namespace vantorel {

class BigTextEdit : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit BigTextEdit(QWidget* parent = nullptr);
    explicit BigTextEdit(const QString& text, QWidget* parent = nullptr);

    // Replaces the whole text, puts the caret at its start and forgets the undo
    // history. Hand a long text over with std::move: it is then not copied.
    void setPlainText(QString text);
    QString toPlainText() const { return m_text; }

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    bool hasSelection() const { return m_anchor != m_position; }
    QString selectedText() const;
    qsizetype cursorPosition() const { return m_position; }
    qsizetype anchorPosition() const { return m_anchor; }
    // Both are clamped to the text; the caret ends at position.
    void setSelection(qsizetype anchor, qsizetype position);
    void selectAll();

    // Edits as a text cursor does: they work on a read-only field too, the
    // read-only state only keeps the user's keys from editing. Both are undoable.
    void removeSelectedText();
    void insertText(QString text);  // replaces the selection, or inserts at the caret

    bool isUndoAvailable() const { return m_history.canUndo(); }
    void undo();
    void redo();

    // Rows of the current layout, for the tests.
    qsizetype rowCount() const { return m_layout.rowCount(); }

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
    qreal advance(QChar c) const { return m_layout.advance(c); }
    void relayout() { m_layout.layout(availableWidth()); }
    qreal availableWidth() const;

    qsizetype rowStart(qsizetype row) const { return m_layout.rowStart(row); }
    qsizetype rowEnd(qsizetype row) const { return m_layout.rowEnd(row); }
    qsizetype rowContentEnd(qsizetype row) const { return m_layout.rowContentEnd(row); }
    qsizetype rowOfPosition(qsizetype position) const { return m_layout.rowOfPosition(position); }
    qsizetype caretRow() const;
    qreal xInRow(qsizetype row, qsizetype position) const { return m_layout.xInRow(row, position); }
    qsizetype positionInRow(qsizetype row, qreal x, bool* atRowEnd) const {
        return m_layout.positionInRow(row, x, atRowEnd);
    }
    qsizetype positionAt(QPointF point, bool* atRowEnd);
    int visibleRows() const;

    // Tells assistive technology that the caret moved and what is selected.
    void notifyCaret();
    void replace(qsizetype from, qsizetype to, QString text, bool typing);
    void applyEdit(qsizetype from, qsizetype removedLength, QString text);
    void moveCaret(qsizetype position, bool extend, bool atRowEnd = false, bool keepGoal = false);
    void setCaretAndAnchor(qsizetype anchor, qsizetype position, bool atRowEnd);
    void ensureCaretVisible();
    void updateScrollBar();
    void updateToolTip();
    void restartBlink();
    bool isClipboardKey(const QKeyEvent* event) const;
    bool handlesKey(const QKeyEvent* event) const;

    static constexpr int kMargin = 4;
    static constexpr int kToolTipThreshold = 60;
    static constexpr std::size_t kUndoSteps = 100;
    static constexpr qint64 kBlinkTimeoutMs = 10'000;  // as desktops commonly stop a caret's blinking
    // Spare room in the text's buffer: an eighth of its length, at least a page.
    static constexpr qsizetype kSpareDivisor = 8;
    static constexpr qsizetype kSpareMinimum = 2048;

    QString m_text;
    RowLayout m_layout{m_text};

    QFont m_paintFont;
    qreal m_lineHeight = 1;
    qreal m_ascent = 0;

    qsizetype m_anchor = 0;
    qsizetype m_position = 0;
    bool m_atRowEnd = false;  // a caret on a wrap point shows at the end of the upper row
    qreal m_goalX = -1;       // the x Up/Down keep to; negative when unset
    bool m_readOnly = false;

    EditHistory m_history{kUndoSteps};
    // How the history's steps reach the text: as any edit does.
    const EditHistory::Apply m_applyStep = [this](qsizetype position, qsizetype length, QString text) {
        applyEdit(position, length, std::move(text));
    };

    QTimer m_blinkTimer;
    QElapsedTimer m_sinceInput;
    bool m_caretShown = false;
};

}  // namespace vantorel
