// The field: the text as typed (one QString; an edit is one memmove of the
// tail, and toPlainText() hands it out without a copy), its rows
// (row_layout.h), its undo history (edit_history.h), and the caret, painting,
// keys, mouse and input method here. Only the rows in view are painted, each
// row's characters placed by the same cached advances the layout used
// (kerning off, so drawn glyphs and caret agree).
//
// A caret on a wrap point is at the start of the lower row, except after End or
// a click past a row's end (m_atRowEnd), where it shows at the end of the upper
// one.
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
#include <cstring>

#include "big_text_edit_accessible.h"

namespace vantorel {

BigTextEdit::BigTextEdit(QWidget* parent) : BigTextEdit(QString(), parent) {}

BigTextEdit::BigTextEdit(const QString& text, QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::IBeamCursor);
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
    refreshFont();
    BigTextEditAccessible::install();
    setPlainText(text);
}

// --- text and layout --------------------------------------------------------

void BigTextEdit::refreshFont() {
    m_paintFont = font();
    m_paintFont.setKerning(false);
    const QFontMetricsF metrics(m_paintFont);
    m_lineHeight = std::max<qreal>(1, metrics.lineSpacing());
    m_ascent = metrics.ascent();
    // Latin-1 covers every character of a number: measured once here, so that
    // cutting a long text into runs is a table lookup per character.
    std::array<qreal, 256> latin1{};
    for (std::size_t u = 0; u < latin1.size(); ++u)
        latin1[u] = std::max<qreal>(0, metrics.horizontalAdvance(QChar(char16_t(u))));
    latin1['\n'] = RowLayout::kNewline;
    m_layout.setAdvances(latin1, [font = m_paintFont](QChar c) { return QFontMetricsF(font).horizontalAdvance(c); });
}

qreal BigTextEdit::availableWidth() const {
    return std::max<qreal>(1, viewport()->width() - 2 * kMargin);
}

qsizetype BigTextEdit::caretRow() const {
    const qsizetype row = rowOfPosition(m_position);
    if (m_atRowEnd && row > 0 && rowStart(row) == m_position && m_text.at(m_position - 1) != QLatin1Char('\n'))
        return row - 1;
    return row;
}

int BigTextEdit::visibleRows() const {
    return std::max(1, int((viewport()->height() - 2 * kMargin) / m_lineHeight));
}

qsizetype BigTextEdit::positionAt(QPointF point, bool* atRowEnd) {
    const qreal offset = std::floor((point.y() - kMargin) / m_lineHeight);
    const qsizetype row =
        std::clamp<qsizetype>(verticalScrollBar()->value() + qsizetype(offset), 0, m_layout.rowCount() - 1);
    return positionInRow(row, point.x() - kMargin, atRowEnd);
}

// --- public interface -------------------------------------------------------

void BigTextEdit::setPlainText(QString text) {
    const bool tell = QAccessible::isActive();  // assistive technology listens
    const QString old = m_text;                 // shared, not copied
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
    updateScrollBar();
    verticalScrollBar()->setValue(0);
    updateToolTip();
    restartBlink();
    viewport()->update();
    if (tell) {
        QAccessibleTextUpdateEvent update(this, 0, old, m_text);
        QAccessible::updateAccessibility(&update);
        QAccessibleValueChangeEvent value(this, m_text);
        QAccessible::updateAccessibility(&value);
        notifyCaret();
    }
    emit textChanged();
}

void BigTextEdit::setReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
}

QString BigTextEdit::selectedText() const {
    const qsizetype from = std::min(m_anchor, m_position);
    return m_text.mid(from, std::max(m_anchor, m_position) - from);
}

void BigTextEdit::setSelection(qsizetype anchor, qsizetype position) {
    const qsizetype n = m_text.size();
    m_goalX = -1;
    setCaretAndAnchor(std::clamp<qsizetype>(anchor, 0, n), std::clamp<qsizetype>(position, 0, n), false);
}

void BigTextEdit::selectAll() { setSelection(0, m_text.size()); }

void BigTextEdit::removeSelectedText() {
    if (hasSelection())
        replace(std::min(m_anchor, m_position), std::max(m_anchor, m_position), QString(), false);
}

void BigTextEdit::insertText(QString text) {
    if (text.isEmpty() && !hasSelection())
        return;
    replace(std::min(m_anchor, m_position), std::max(m_anchor, m_position), std::move(text), false);
}

void BigTextEdit::undo() { m_history.undo(m_text, m_applyStep); }

void BigTextEdit::redo() { m_history.redo(m_text, m_applyStep); }

// --- editing ----------------------------------------------------------------

void BigTextEdit::replace(qsizetype from, qsizetype to, QString text, bool typing) {
    m_history.record(m_text, from, to, text.size(), typing);
    applyEdit(from, to - from, std::move(text));
}

void BigTextEdit::applyEdit(qsizetype from, qsizetype removedLength, QString text) {
    // For assistive technology, when it listens: the removed range alone is
    // copied (all of the text is shared, not copied), the inserted text is shared.
    const bool tell = QAccessible::isActive();
    const QString removedText = tell ? m_text.mid(from, removedLength) : QString();
    const QString insertedText = tell ? text : QString();
    const qsizetype inserted = text.size();
    // The tail moves in place; the buffer is reallocated only when shared or full,
    // and then with room for an eighth more, so reallocations stay rare.
    // (QString::insert at 0 reallocates whenever there is no room before the
    // text, and replace() whenever the text grows: both cost a copy of it all.)
    const qsizetype oldSize = m_text.size();
    const qsizetype tail = oldSize - from - removedLength;
    const qsizetype newSize = oldSize - removedLength + inserted;
    if (removedLength == oldSize) {
        // All of it replaced (a paste over select all): the old text, likely
        // kept by the undo step, is neither copied nor moved, and the new one
        // grows in place when it was handed over unshared.
        m_text = std::move(text);
        m_text.reserve(newSize + newSize / kSpareDivisor + kSpareMinimum);
    } else {
        if (!m_text.isDetached() || newSize > m_text.capacity())
            m_text.reserve(newSize + newSize / kSpareDivisor + kSpareMinimum);
        if (newSize > oldSize)
            m_text.resize(newSize);
        QChar* chars = m_text.data();
        std::memmove(chars + from + text.size(), chars + from + removedLength, std::size_t(tail) * sizeof(QChar));
        std::copy(text.begin(), text.end(), chars + from);
        if (newSize < oldSize)
            m_text.resize(newSize);
    }
    m_layout.update(from, removedLength, inserted);
    relayout();
    m_anchor = m_position = from + inserted;
    m_atRowEnd = false;
    m_goalX = -1;
    updateScrollBar();
    ensureCaretVisible();
    updateToolTip();
    restartBlink();
    viewport()->update();
    if (tell) {
        if (!removedText.isEmpty()) {
            QAccessibleTextRemoveEvent removed(this, int(from), removedText);
            QAccessible::updateAccessibility(&removed);
        }
        if (!insertedText.isEmpty()) {
            QAccessibleTextInsertEvent insertion(this, int(from), insertedText);
            QAccessible::updateAccessibility(&insertion);
        }
        QAccessibleValueChangeEvent value(this, m_text);
        QAccessible::updateAccessibility(&value);
        notifyCaret();
    }
    emit textChanged();
}

void BigTextEdit::moveCaret(qsizetype position, bool extend, bool atRowEnd, bool keepGoal) {
    if (!keepGoal)
        m_goalX = -1;
    position = std::clamp<qsizetype>(position, 0, m_text.size());
    setCaretAndAnchor(extend ? m_anchor : position, position, atRowEnd);
}

void BigTextEdit::setCaretAndAnchor(qsizetype anchor, qsizetype position, bool atRowEnd) {
    const bool selectionChanges = (anchor != position || hasSelection()) && (anchor != m_anchor || position != m_position);
    const bool moved = position != m_position;
    m_anchor = anchor;
    m_position = position;
    m_atRowEnd = atRowEnd;
    ensureCaretVisible();
    restartBlink();
    viewport()->update();
    if ((moved || selectionChanges) && QAccessible::isActive())
        notifyCaret();
}

void BigTextEdit::notifyCaret() {
    QAccessibleTextCursorEvent caret(this, int(m_position));
    QAccessible::updateAccessibility(&caret);
    QAccessibleTextSelectionEvent selection(this, int(std::min(m_anchor, m_position)),
                                            int(std::max(m_anchor, m_position)));
    QAccessible::updateAccessibility(&selection);
}

QRect BigTextEdit::characterRect(qsizetype position) {
    if (position < 0 || position >= m_text.size())
        return QRect();
    const qsizetype row = rowOfPosition(position);
    const qreal x = kMargin + xInRow(row, position);
    const qreal y = kMargin + qreal(row - verticalScrollBar()->value()) * m_lineHeight;
    const qreal width = std::max<qreal>(1, advance(m_text.at(position)));
    const QRect local = QRectF(x, y, width, m_lineHeight).toAlignedRect();
    return QRect(viewport()->mapToGlobal(local.topLeft()), local.size());
}

qsizetype BigTextEdit::positionAtGlobal(QPoint global) {
    bool atRowEnd = false;
    return positionAt(viewport()->mapFromGlobal(QPointF(global)), &atRowEnd);
}

std::pair<qsizetype, qsizetype> BigTextEdit::rowAround(qsizetype position) const {
    const qsizetype row = rowOfPosition(std::clamp<qsizetype>(position, 0, m_text.size()));
    return {rowStart(row), rowEnd(row)};
}

void BigTextEdit::scrollToPosition(qsizetype position) {
    const qsizetype row = rowOfPosition(std::clamp<qsizetype>(position, 0, m_text.size()));
    QScrollBar* bar = verticalScrollBar();
    if (row < bar->value() || row >= bar->value() + visibleRows())
        bar->setValue(int(std::min<qsizetype>(row, bar->maximum())));
}

// --- view -------------------------------------------------------------------

void BigTextEdit::updateScrollBar() {
    QScrollBar* bar = verticalScrollBar();
    const qsizetype maximum = std::max<qsizetype>(0, m_layout.rowCount() - visibleRows());
    bar->setRange(0, int(std::min<qsizetype>(maximum, std::numeric_limits<int>::max())));
    bar->setPageStep(visibleRows());
}

void BigTextEdit::ensureCaretVisible() {
    QScrollBar* bar = verticalScrollBar();
    const qsizetype row = caretRow();
    const qsizetype first = bar->value();
    if (row < first)
        bar->setValue(int(row));
    else if (row >= first + visibleRows())
        bar->setValue(int(row - visibleRows() + 1));
}

void BigTextEdit::updateToolTip() {
    if (m_text.size() > kToolTipThreshold)
        setToolTip(QLocale(QLocale::English).toString(qlonglong(m_text.size())) + QStringLiteral(" characters"));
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
    m_caretShown = true;
    m_sinceInput.start();
    const int flashTime = QApplication::cursorFlashTime();
    if (flashTime > 0)
        m_blinkTimer.start(flashTime / 2);
    else
        m_blinkTimer.stop();
}

void BigTextEdit::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(m_paintFont);
    const QPalette& colours = palette();
    const qsizetype selectionStart = std::min(m_anchor, m_position);
    const qsizetype selectionEnd = std::max(m_anchor, m_position);
    const qsizetype first = verticalScrollBar()->value();
    const qsizetype last = std::min<qsizetype>(m_layout.rowCount(), first + visibleRows() + 2);
    const qreal newlineWidth = std::max<qreal>(2, advance(QLatin1Char(' ')));

    for (qsizetype row = first; row < last; ++row) {
        const qreal top = kMargin + qreal(row - first) * m_lineHeight;
        const qsizetype start = rowStart(row);
        const qsizetype end = rowEnd(row);
        const qsizetype contentEnd = end > start && m_text.at(end - 1) == QLatin1Char('\n') ? end - 1 : end;
        const qsizetype a = std::clamp(selectionStart, start, contentEnd);
        const qsizetype b = std::clamp(selectionEnd, start, contentEnd);
        qreal x = kMargin;
        const auto drawPiece = [&](qsizetype from, qsizetype to, bool selected) {
            if (from >= to)
                return;
            qreal width = 0;
            for (qsizetype i = from; i < to; ++i)
                width += advance(m_text.at(i));
            if (selected)
                painter.fillRect(QRectF(x, top, width, m_lineHeight), colours.brush(QPalette::Highlight));
            painter.setPen(colours.color(selected ? QPalette::HighlightedText : QPalette::Text));
            painter.drawText(QPointF(x, top + m_ascent), m_text.mid(from, to - from));
            x += width;
        };
        drawPiece(start, a, false);
        drawPiece(a, b, true);
        drawPiece(b, contentEnd, false);
        if (contentEnd < end && selectionStart <= contentEnd && selectionEnd > contentEnd)
            painter.fillRect(QRectF(x, top, newlineWidth, m_lineHeight), colours.brush(QPalette::Highlight));
    }

    if (hasFocus() && m_caretShown) {
        const qsizetype row = caretRow();
        if (row >= first && row < last) {
            const qreal top = kMargin + qreal(row - first) * m_lineHeight;
            const qreal x = kMargin + xInRow(row, m_position);
            painter.fillRect(QRectF(x, top, 1, m_lineHeight), colours.brush(QPalette::Text));
        }
    }
}

void BigTextEdit::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (availableWidth() != m_layout.layoutWidth()) {
        // Keep the first row in view where it was in the text.
        const qsizetype topPosition = rowStart(verticalScrollBar()->value());
        relayout();
        updateScrollBar();
        verticalScrollBar()->setValue(int(rowOfPosition(topPosition)));
    } else {
        updateScrollBar();
    }
}

void BigTextEdit::scrollContentsBy(int, int) { viewport()->update(); }

void BigTextEdit::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        refreshFont();
        m_layout.rebuild();
        relayout();
        updateScrollBar();
        ensureCaretVisible();
        viewport()->update();
    }
}

}  // namespace vantorel
