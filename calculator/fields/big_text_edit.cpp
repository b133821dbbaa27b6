// The field as a widget over its control (field_control.h: the text, rows,
// caret, selection, undo and keys): painting, scrolling, the caret's blinking,
// the tooltip, and what assistive technology is told. Only the rows in view
// are painted, each row's characters placed by the same cached advances the
// layout used (kerning off, so drawn glyphs and caret agree).
#include "big_text_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "big_text_edit_accessible.h"

namespace vantorel {

BigTextEdit::BigTextEdit(QWidget* parent) : BigTextEdit(QString(), parent) {}

// The callbacks are called later by the control, not here. rowsInView reads m_lineHeight, which is
// initialised after m_control, so it must not run while the control is being constructed.
BigTextEdit::BigTextEdit(const QString& text, QWidget* parent)
    : QAbstractScrollArea(parent),
      m_control({
          .width = [this] { return availableWidth(); },
          .rowsInView = [this] { return qsizetype(visibleRows()); },
          .wantsEditTexts = [] { return QAccessible::isActive(); },  // assistive technology listens
          .isStandardKey = {},                                       // the platform's bindings
      }) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::IBeamCursor);
    // The scroll bar counts rows, not pixels: its value is the index of the first row in view.
    verticalScrollBar()->setSingleStep(1);
    connect(&m_blinkTimer, &QTimer::timeout, this, [this] {
        if (m_sinceInput.elapsed() >= kBlinkTimeoutMs) {
            m_blinkTimer.stop();  // a window left alone takes no processor time
            m_caretShown = true;
        } else {
            m_caretShown = !m_caretShown;
        }
        viewport()->update();
    });
    // Must come before setPlainText, which lays the text out with the advances and counts visible
    // rows with the line height set here. The accessible factory is also installed first, because
    // setting the text may already send accessibility events.
    refreshFont();
    BigTextEditAccessible::install();
    setPlainText(text);
}

// --- text and layout --------------------------------------------------------

void BigTextEdit::refreshFont() {
    m_paintFont = font();
    m_paintFont.setKerning(false);
    const QFontMetricsF metrics(m_paintFont);
    // At least 1, because visibleRows and positionAt divide by it.
    m_lineHeight = std::max<qreal>(1, metrics.lineSpacing());
    m_ascent = metrics.ascent();
    // Latin-1 covers every character of a number: measured once here, so that
    // cutting a long text into runs is a table lookup per character.
    std::array<qreal, 256> latin1{};
    for (std::size_t u = 0; u < latin1.size(); ++u)
        latin1[u] = std::max<qreal>(0, metrics.horizontalAdvance(QChar(char16_t(u))));
    latin1['\n'] = RowLayout::kNewline;
    // The table ends at U+00FF, so wider characters need the function. It captures its own copy of
    // the font and does not depend on m_paintFont later on.
    m_control.setAdvances(latin1, [font = m_paintFont](QChar c) { return QFontMetricsF(font).horizontalAdvance(c); });
}

// The margin is taken off both sides: a viewport 408 wide leaves 400 for text. The lower bound
// keeps the layout width positive in a tiny window.
qreal BigTextEdit::availableWidth() const { return std::max<qreal>(1, viewport()->width() - 2 * kMargin); }

// Counts only rows that fit entirely: with a height of 100 and rows of 18, 92 / 18 gives 5. It is
// never 0, so scrolling to the caret always has a row to put it in.
int BigTextEdit::visibleRows() const { return std::max(1, int((viewport()->height() - 2 * kMargin) / m_lineHeight)); }

qsizetype BigTextEdit::positionAt(QPointF point, bool* atRowEnd) {
    // Floor, not truncation, so that a point above the first row means the row before it. With
    // rows 20 high, y = 0 gives -0.2 and so -1; with the scroll bar at 7 that is row 6, which lets
    // a drag past the top edge scroll upwards. The clamp needs at least one row in the layout.
    const qreal offset = std::floor((point.y() - kMargin) / m_lineHeight);
    const qsizetype row = std::clamp<qsizetype>(verticalScrollBar()->value() + qsizetype(offset), 0,
                                                rows().rowCount() - 1);
    return rows().positionInRow(row, point.x() - kMargin, atRowEnd);
}

// --- public interface -------------------------------------------------------

void BigTextEdit::setPlainText(QString text) {
    const bool tell = QAccessible::isActive();  // assistive technology listens
    const QString old = m_control.text();       // shared, not copied
    m_control.setText(std::move(text));         // on failure, keeps the old text and throws
    updateScrollBar();
    verticalScrollBar()->setValue(0);
    updateToolTip();
    restartBlink();
    viewport()->update();
    if (tell) {
        // Reported as one replacement starting at offset 0, which is why the old text was kept
        // before the control took the new one.
        QAccessibleTextUpdateEvent update(this, 0, old, m_control.text());
        QAccessible::updateAccessibility(&update);
        QAccessibleValueChangeEvent value(this, m_control.text());
        QAccessible::updateAccessibility(&value);
        notifyCaret();
    }
    // Emitted last, so that a connected slot finds the scroll bar, tooltip and accessibility
    // events already up to date.
    emit textChanged();
}

void BigTextEdit::setReadOnly(bool readOnly) {
    m_control.setReadOnly(readOnly);
    // Input methods are switched off along with editing, so none is offered on a field that takes
    // no typing.
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
}

void BigTextEdit::setSelection(qsizetype anchor, qsizetype position) {
    showOutcome(m_control.setSelection(anchor, position));
}

void BigTextEdit::selectAll() { showOutcome(m_control.selectAll()); }

void BigTextEdit::removeSelectedText() { showOutcome(m_control.removeSelectedText()); }

void BigTextEdit::insertText(QString text) { showOutcome(m_control.insert(std::move(text))); }

void BigTextEdit::undo() { showOutcome(m_control.undo()); }

void BigTextEdit::redo() { showOutcome(m_control.redo()); }

// --- what the control did ---------------------------------------------------

void BigTextEdit::showOutcome(const FieldControl::Outcome& outcome) {
    // Runs before ensureCaretVisible, which then only corrects what the page movement left out of
    // view. The scroll bar itself limits the value to its range.
    if (outcome.scrollRows != 0) {  // a page: the view goes along with the caret
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(int(bar->value() + outcome.scrollRows));
    }
    // The range must grow before the caret is scrolled to, as the bar clamps its value. With 10
    // rows in view and an 11th just added, the caret's row 10 needs value 1, which the old maximum
    // of 0 would refuse.
    if (outcome.textChanged) {
        updateScrollBar();
        ensureCaretVisible();
        updateToolTip();
        restartBlink();
        viewport()->update();
        if (outcome.hasEditTexts) {
            // A replacement is told as a removal followed by an insertion at the same offset; a
            // part that is empty is not announced.
            if (!outcome.removedText.isEmpty()) {
                QAccessibleTextRemoveEvent removed(this, int(outcome.editFrom), outcome.removedText);
                QAccessible::updateAccessibility(&removed);
            }
            if (!outcome.insertedText.isEmpty()) {
                QAccessibleTextInsertEvent insertion(this, int(outcome.editFrom), outcome.insertedText);
                QAccessible::updateAccessibility(&insertion);
            }
            QAccessibleValueChangeEvent value(this, m_control.text());
            QAccessible::updateAccessibility(&value);
            notifyCaret();
        }
        emit textChanged();
    } else if (outcome.caretPlaced) {
        ensureCaretVisible();
        restartBlink();
        viewport()->update();
        // Without an edit there is no text event to send, so only a changed selection is worth
        // telling, and only when someone listens.
        if (outcome.selectionChanged && QAccessible::isActive())
            notifyCaret();
    }
}

void BigTextEdit::notifyCaret() {
    QAccessibleTextCursorEvent caret(this, int(m_control.position()));
    QAccessible::updateAccessibility(&caret);
    QAccessibleTextSelectionEvent selection(this, int(m_control.selectionStart()), int(m_control.selectionEnd()));
    QAccessible::updateAccessibility(&selection);
}

QRect BigTextEdit::characterRect(qsizetype position) {
    const QString& text = m_control.text();
    // The position just past the last character is refused too, since no character stands there.
    if (position < 0 || position >= text.size())
        return QRect();
    const qsizetype row = rows().rowOfPosition(position);
    const qreal x = kMargin + rows().xInRow(row, position);
    // Measured from the first row in view: with the bar at 10 and rows 20 high, row 12 lies at 4 +
    // 2 * 20 = 44. A row scrolled off above gets a negative y, so the box may lie outside the
    // viewport.
    const qreal y = kMargin + qreal(row - verticalScrollBar()->value()) * m_lineHeight;
    const qreal width = std::max<qreal>(1, rows().advance(text.at(position)));
    const QRect local = QRectF(x, y, width, m_lineHeight).toAlignedRect();
    return QRect(viewport()->mapToGlobal(local.topLeft()), local.size());
}

qsizetype BigTextEdit::positionAtGlobal(QPoint global) {
    bool atRowEnd = false;
    return positionAt(viewport()->mapFromGlobal(QPointF(global)), &atRowEnd);
}

std::pair<qsizetype, qsizetype> BigTextEdit::rowAround(qsizetype position) const {
    const qsizetype row = rows().rowOfPosition(std::clamp<qsizetype>(position, 0, m_control.text().size()));
    return {rows().rowStart(row), rows().rowEnd(row)};
}

void BigTextEdit::scrollToPosition(qsizetype position) {
    const qsizetype row = rows().rowOfPosition(std::clamp<qsizetype>(position, 0, m_control.text().size()));
    QScrollBar* bar = verticalScrollBar();
    // A row already in view causes no scrolling; any other is put at the top, or as near to it as
    // the end of the text allows. The caret stays where it is.
    if (row < bar->value() || row >= bar->value() + visibleRows())
        bar->setValue(int(std::min<qsizetype>(row, bar->maximum())));
}

// --- view -------------------------------------------------------------------

void BigTextEdit::updateScrollBar() {
    QScrollBar* bar = verticalScrollBar();
    // The maximum is the first row of the last full view: 100 rows with 20 visible give the range
    // 0 to 80. The bar holds an int, hence the cap in the next step.
    const qsizetype maximum = std::max<qsizetype>(0, rows().rowCount() - visibleRows());
    bar->setRange(0, int(std::min<qsizetype>(maximum, std::numeric_limits<int>::max())));
    bar->setPageStep(visibleRows());
}

void BigTextEdit::ensureCaretVisible() {
    QScrollBar* bar = verticalScrollBar();
    const qsizetype row = m_control.caretRow();
    const qsizetype first = bar->value();
    // Scrolls no further than needed. With 20 rows visible from row 5, a caret in row 30 sets the
    // value to 11, which makes row 30 the last one in view.
    if (row < first)
        bar->setValue(int(row));
    else if (row >= first + visibleRows())
        bar->setValue(int(row - visibleRows() + 1));
}

void BigTextEdit::updateToolTip() {
    const qsizetype length = m_control.text().size();
    // Only a text longer than the threshold gets its length as a tooltip, grouped the English way
    // whatever the system locale: 1234567 reads "1,234,567 characters".
    if (length > kToolTipThreshold)
        setToolTip(QLocale(QLocale::English).toString(qlonglong(length)) + QStringLiteral(" characters"));
    else
        setToolTip(QString());
}

// The caret blinks while the field has the focus, until it has been left
// alone for a while; then it stays shown and no timer runs.
void BigTextEdit::restartBlink() {
    if (!hasFocus()) {
        m_blinkTimer.stop();
        return;
    }
    // Each input shows the caret at once and restarts the idle time, so it does not vanish while
    // someone types or moves it.
    m_caretShown = true;
    m_sinceInput.start();
    const int flashTime = QApplication::cursorFlashTime();
    // The flash time covers a whole on and off cycle, so the timer toggles at half of it: 1000 ms
    // gives 500. Zero or less means no blinking, and the caret stays shown.
    if (flashTime > 0)
        m_blinkTimer.start(flashTime / 2);
    else
        m_blinkTimer.stop();
}

void BigTextEdit::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(m_paintFont);
    const QPalette& colours = palette();
    const QString& text = m_control.text();
    const RowLayout& layout = rows();
    const qsizetype selectionStart = m_control.selectionStart();
    const qsizetype selectionEnd = m_control.selectionEnd();
    const qsizetype first = verticalScrollBar()->value();
    // visibleRows leaves out rows that fit only in part. Less than one row plus the bottom margin
    // remains below them, which two extra rows cover.
    const qsizetype last = std::min<qsizetype>(layout.rowCount(), first + visibleRows() + 2);
    const qreal newlineWidth = std::max<qreal>(2, layout.advance(QLatin1Char(' ')));

    for (qsizetype row = first; row < last; ++row) {
        const qreal top = kMargin + qreal(row - first) * m_lineHeight;
        const qsizetype start = layout.rowStart(row);
        const qsizetype end = layout.rowEnd(row);
        // The newline that ends a row is kept out of the drawn pieces and gets its own highlight
        // below.
        const qsizetype contentEnd = end > start && text.at(end - 1) == QLatin1Char('\n') ? end - 1 : end;
        // Clamping the selection to the row cuts it into plain, selected and plain pieces. For a
        // row 10 to 20 and a selection 15 to 40, they are 10 to 15, 15 to 20 and an empty one. A
        // selection outside the row gives a == b at one edge, leaving a single plain piece.
        const qsizetype a = std::clamp(selectionStart, start, contentEnd);
        const qsizetype b = std::clamp(selectionEnd, start, contentEnd);
        qreal x = kMargin;
        // Each piece starts where the last one ended, because x is captured by reference; the
        // three calls must therefore run from left to right.
        const auto drawPiece = [&](qsizetype from, qsizetype to, bool selected) {
            if (from >= to)
                return;
            qreal width = 0;
            for (qsizetype i = from; i < to; ++i)
                width += layout.advance(text.at(i));
            // The highlight is filled before the text is drawn, or it would cover it.
            if (selected)
                painter.fillRect(QRectF(x, top, width, m_lineHeight), colours.brush(QPalette::Highlight));
            painter.setPen(colours.color(selected ? QPalette::HighlightedText : QPalette::Text));
            painter.drawText(QPointF(x, top + m_ascent), text.mid(from, to - from));
            x += width;
        };
        drawPiece(start, a, false);
        drawPiece(a, b, true);
        drawPiece(b, contentEnd, false);
        // A selected newline shows as a narrow block, so a selected empty line is visible too.
        if (contentEnd < end && selectionStart <= contentEnd && selectionEnd > contentEnd)
            painter.fillRect(QRectF(x, top, newlineWidth, m_lineHeight), colours.brush(QPalette::Highlight));
    }

    if (hasFocus() && m_caretShown) {
        const qsizetype row = m_control.caretRow();
        // The caret's row may be scrolled out of view, and then nothing is drawn.
        if (row >= first && row < last) {
            const qreal top = kMargin + qreal(row - first) * m_lineHeight;
            const qreal x = kMargin + layout.xInRow(row, m_control.position());
            painter.fillRect(QRectF(x, top, 1, m_lineHeight), colours.brush(QPalette::Text));
        }
    }
}

void BigTextEdit::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Only a new width changes where rows break; a new height alone just changes how many are
    // visible.
    if (availableWidth() != rows().layoutWidth()) {
        // Keep the first row in view where it was in the text.
        const qsizetype topPosition = rows().rowStart(verticalScrollBar()->value());
        // Row numbers change meaning here, so the top was saved as a text position. If rows grow
        // from 50 to 100 characters, old row 10 starts at 500 and becomes row 5. The range is
        // updated before the value is set, as the old one could clamp it.
        m_control.relayout();
        updateScrollBar();
        verticalScrollBar()->setValue(int(rows().rowOfPosition(topPosition)));
    } else {
        updateScrollBar();
    }
}

// The deltas are in rows, not pixels, so the view is repainted whole from the bar's new value.
void BigTextEdit::scrollContentsBy(int, int) { viewport()->update(); }

void BigTextEdit::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        refreshFont();  // and the rows anew
        // The line height may have changed, and with it the number of rows in view.
        updateScrollBar();
        ensureCaretVisible();
        viewport()->update();
    }
}

}  // namespace vantorel
