// The field keeps three things, each small except the text itself:
//
// - the text, one QString exactly as typed (user's "\n" included). An edit
//   is QString::replace, one memmove of the tail: a few milliseconds for ten
//   million characters, and the simplest store that toPlainText() can hand out
//   without a copy (implicit sharing).
//
// - runs: the text cut into maximal stretches of characters that have the
//   same advance width (line breaks form runs of their own). A number is one
//   run, or a handful around a sign or a point. Building them measures each
//   character once through a width cache (a table for Latin-1, a hash for the
//   rest), O(n) on setPlainText and on a change of font. An edit only splits
//   or merges the runs around the changed stretch and shifts the later starts:
//   O(number of runs), independent of the text's length for a number.
//
// - the layout: the start of every row, held as spans of arithmetic
//   progressions (start, step, count). Inside a run of width w, once a row is
//   started, every row holds floor(width / w) characters, so breaking the text
//   into rows walks the runs, not the characters: O(runs). A ten-million-digit
//   number at any width is a few spans; a text whose widths vary from character
//   to character degrades to one span per row, which is what any editor keeps.
//   The layout is rebuilt from the runs after each edit and on a resize; that
//   is cheaper than tracking which rows an edit shifts, and always exact.
//
// Rows are greedy: a row takes characters while they fit, at least one. A line
// break ends its row and belongs to it. Scrolling is by whole rows; only the
// rows in view are painted, each row's characters placed by the same cached
// advances the layout used (kerning off, so drawn glyphs and caret agree).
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

namespace {
// Absorbs the rounding of sums of fractional advances when deciding whether a
// character still fits its row.
constexpr qreal kFitEpsilon = 1e-6;

qsizetype fitting(qreal room, qreal advance) {
    if (room <= 0)
        return 0;
    const qreal n = std::floor(room / advance + kFitEpsilon);
    return n >= qreal(std::numeric_limits<qsizetype>::max() / 2) ? std::numeric_limits<qsizetype>::max() / 2
                                                                   : qsizetype(n);
}
}  // namespace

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
    for (std::size_t u = 0; u < m_latin1Advances.size(); ++u)
        m_latin1Advances[u] = std::max<qreal>(0, metrics.horizontalAdvance(QChar(char16_t(u))));
    m_latin1Advances['\n'] = kNewline;
    m_otherAdvances.clear();
}

qreal BigTextEdit::advance(QChar c) {
    const char16_t u = c.unicode();
    if (u < m_latin1Advances.size())
        return m_latin1Advances[u];
    auto it = m_otherAdvances.constFind(u);
    if (it != m_otherAdvances.constEnd())
        return *it;
    const qreal measured = std::max<qreal>(0, QFontMetricsF(m_paintFont).horizontalAdvance(c));
    m_otherAdvances.insert(u, measured);
    return measured;
}

// Appends runs for m_text[from, to), merging with the last run when it continues it.
void BigTextEdit::appendRuns(std::vector<Run>& runs, qsizetype from, qsizetype to) {
    const QChar* data = m_text.constData();
    qsizetype i = from;
    while (i < to) {
        const qreal a = advance(data[i]);
        qsizetype j = i + 1;
        while (j < to) {
            const char16_t u = data[j].unicode();
            if ((u < m_latin1Advances.size() ? m_latin1Advances[u] : advance(data[j])) != a)
                break;
            ++j;
        }
        if (!runs.empty() && runs.back().advance == a && runs.back().start + runs.back().length == i)
            runs.back().length += j - i;
        else
            runs.push_back({i, j - i, a});
        i = j;
    }
}

void BigTextEdit::rebuildRuns() {
    m_runs.clear();
    appendRuns(m_runs, 0, m_text.size());
}

// m_text already holds the edit: `removed` characters at `from` became `inserted`.
void BigTextEdit::updateRuns(qsizetype from, qsizetype removed, qsizetype inserted) {
    const qsizetype delta = inserted - removed;
    const qsizetype oldEnd = from + removed;
    const auto containing = [this](qsizetype position) {  // index of the run holding position, or size()
        auto it = std::upper_bound(m_runs.begin(), m_runs.end(), position,
                                   [](qsizetype p, const Run& run) { return p < run.start; });
        if (it == m_runs.begin())
            return std::size_t(0);
        const std::size_t index = std::size_t(it - m_runs.begin()) - 1;
        const Run& run = m_runs[index];
        return position < run.start + run.length ? index : m_runs.size();
    };
    // Replace runs [lo, hi): those the edit touches and one neighbour each side,
    // so that the new pieces merge with them.
    std::size_t lo = containing(from);
    lo = lo > 0 ? lo - 1 : 0;
    const std::size_t last = containing(oldEnd);
    const std::size_t hi = last >= m_runs.size() ? m_runs.size() : std::min(m_runs.size(), last + 2);

    std::vector<Run> pieces;
    const auto push = [&pieces](Run run) {
        if (run.length <= 0)
            return;
        if (!pieces.empty() && pieces.back().advance == run.advance &&
            pieces.back().start + pieces.back().length == run.start)
            pieces.back().length += run.length;
        else
            pieces.push_back(run);
    };
    for (std::size_t i = lo; i < hi; ++i) {
        const Run& run = m_runs[i];
        if (run.start < from)
            push({run.start, std::min(run.start + run.length, from) - run.start, run.advance});
    }
    appendRuns(pieces, from, from + inserted);
    for (std::size_t i = lo; i < hi; ++i) {
        const Run& run = m_runs[i];
        const qsizetype end = run.start + run.length;
        if (end > oldEnd) {
            const qsizetype start = std::max(run.start, oldEnd);
            push({start + delta, end - start, run.advance});
        }
    }
    for (std::size_t i = hi; i < m_runs.size(); ++i)
        m_runs[i].start += delta;
    m_runs.erase(m_runs.begin() + qsizetype(lo), m_runs.begin() + qsizetype(hi));
    m_runs.insert(m_runs.begin() + qsizetype(lo), pieces.begin(), pieces.end());
}

qreal BigTextEdit::availableWidth() const {
    return std::max<qreal>(1, viewport()->width() - 2 * kMargin);
}

void BigTextEdit::relayout() {
    m_layoutWidth = availableWidth();
    const qreal width = m_layoutWidth;
    m_spans.clear();
    qsizetype rows = 0;
    // Appends `count` row starts: start, start + step, ...
    const auto addRows = [this, &rows](qsizetype start, qsizetype step, qsizetype count) {
        while (count > 0) {
            if (!m_spans.empty()) {
                RowSpan& span = m_spans.back();
                const qsizetype lastStart = span.start + (span.count - 1) * span.step;
                if (span.count == 1)
                    span.step = start - lastStart;
                if (start - lastStart == span.step) {
                    if (step == span.step) {
                        span.count += count;
                        rows += count;
                        return;
                    }
                    ++span.count;
                    ++rows;
                    start += step;
                    --count;
                    continue;
                }
            }
            m_spans.push_back({rows, start, step, 1});
            ++rows;
            start += step;
            --count;
        }
    };

    addRows(0, 1, 1);
    qreal x = 0;  // width taken in the open row
    for (const Run& run : m_runs) {
        if (run.advance == kNewline) {
            addRows(run.start + 1, 1, run.length);
            x = 0;
            continue;
        }
        if (run.advance <= 0)
            continue;  // zero-width characters never break a row
        qsizetype position = run.start;
        qsizetype remaining = run.length;
        if (x > 0) {
            const qsizetype fit = fitting(width - x, run.advance);
            if (fit >= remaining) {
                x += qreal(remaining) * run.advance;
                continue;
            }
            position += fit;
            remaining -= fit;
            addRows(position, 1, 1);
        }
        const qsizetype perRow = std::max<qsizetype>(1, fitting(width, run.advance));
        const qsizetype fullRows = (remaining - 1) / perRow;  // rows that end inside this run
        if (fullRows > 0)
            addRows(position + perRow, perRow, fullRows);
        remaining -= fullRows * perRow;
        x = qreal(remaining) * run.advance;
    }
    m_rowCount = rows;
}

qsizetype BigTextEdit::rowStart(qsizetype row) const {
    auto it = std::upper_bound(m_spans.begin(), m_spans.end(), row,
                               [](qsizetype r, const RowSpan& span) { return r < span.firstRow; });
    const RowSpan& span = *(it - 1);
    return span.start + (row - span.firstRow) * span.step;
}

qsizetype BigTextEdit::rowEnd(qsizetype row) const {
    return row + 1 < m_rowCount ? rowStart(row + 1) : m_text.size();
}

qsizetype BigTextEdit::rowContentEnd(qsizetype row) const {
    const qsizetype end = rowEnd(row);
    return end > rowStart(row) && m_text.at(end - 1) == QLatin1Char('\n') ? end - 1 : end;
}

qsizetype BigTextEdit::rowOfPosition(qsizetype position) const {
    auto it = std::upper_bound(m_spans.begin(), m_spans.end(), position,
                               [](qsizetype p, const RowSpan& span) { return p < span.start; });
    const RowSpan& span = *(it - 1);
    if (span.count == 1)
        return span.firstRow;
    return span.firstRow + std::min((position - span.start) / span.step, span.count - 1);
}

qsizetype BigTextEdit::caretRow() const {
    const qsizetype row = rowOfPosition(m_position);
    if (m_atRowEnd && row > 0 && rowStart(row) == m_position && m_text.at(m_position - 1) != QLatin1Char('\n'))
        return row - 1;
    return row;
}

qreal BigTextEdit::xInRow(qsizetype row, qsizetype position) {
    qreal x = 0;
    for (qsizetype i = rowStart(row); i < position; ++i)
        x += std::max<qreal>(0, advance(m_text.at(i)));
    return x;
}

// The character boundary in `row` nearest to x (measured from the row's left edge).
qsizetype BigTextEdit::positionInRow(qsizetype row, qreal x, bool* atRowEnd) {
    const qsizetype start = rowStart(row);
    const qsizetype contentEnd = rowContentEnd(row);
    qreal left = 0;
    qsizetype position = start;
    for (; position < contentEnd; ++position) {
        const qreal a = std::max<qreal>(0, advance(m_text.at(position)));
        if (x < left + a / 2)
            break;
        left += a;
    }
    *atRowEnd = position == contentEnd && contentEnd == rowEnd(row) && row + 1 < m_rowCount;
    return position;
}

int BigTextEdit::visibleRows() const {
    return std::max(1, int((viewport()->height() - 2 * kMargin) / m_lineHeight));
}

qsizetype BigTextEdit::positionAt(QPointF point, bool* atRowEnd) {
    const qreal offset = std::floor((point.y() - kMargin) / m_lineHeight);
    const qsizetype row =
        std::clamp<qsizetype>(verticalScrollBar()->value() + qsizetype(offset), 0, m_rowCount - 1);
    return positionInRow(row, point.x() - kMargin, atRowEnd);
}

// --- public interface -------------------------------------------------------

void BigTextEdit::setPlainText(QString text) {
    const bool hadSelection = hasSelection();
    const bool tell = QAccessible::isActive();  // assistive technology listens
    const QString old = m_text;                 // shared, not copied
    // Room to grow, so that the first keystroke does not pay for it. A text
    // handed over unshared grows in place where the allocator can (a large
    // block is remapped, not copied), so a long result is not held twice.
    m_text = std::move(text);
    m_text.reserve(m_text.size() + m_text.size() / kSpareDivisor + kSpareMinimum);
    rebuildRuns();
    relayout();
    m_undo.clear();
    m_redo.clear();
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
    emit cursorPositionChanged();
    if (hadSelection)
        emit selectionChanged();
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

void BigTextEdit::undo() {
    if (m_undo.empty())
        return;
    Edit edit = std::move(m_undo.back());
    m_undo.pop_back();
    swapBack(edit);
    edit.typing = false;
    m_redo.push_back(std::move(edit));
}

void BigTextEdit::redo() {
    if (m_redo.empty())
        return;
    Edit edit = std::move(m_redo.back());
    m_redo.pop_back();
    swapBack(edit);
    m_undo.push_back(std::move(edit));
}

// Puts edit.text back in place of the edit.length characters at edit.position,
// and keeps what they were, so that the step can be taken the other way.
void BigTextEdit::swapBack(Edit& edit) {
    QString current = m_text.mid(edit.position, edit.length);  // all of it: shared, not copied
    const qsizetype restored = edit.text.size();
    applyEdit(edit.position, edit.length, std::move(edit.text));
    edit.text = std::move(current);
    edit.length = restored;
}

// --- editing ----------------------------------------------------------------

void BigTextEdit::replace(qsizetype from, qsizetype to, QString text, bool typing) {
    if (typing && from == to && !m_undo.empty() && m_undo.back().typing &&
        m_undo.back().position + m_undo.back().length == from) {
        m_undo.back().length += text.size();
    } else {
        m_undo.push_back({from, m_text.mid(from, to - from), text.size(), typing});
        if (m_undo.size() > kUndoSteps)
            m_undo.erase(m_undo.begin());
    }
    m_redo.clear();
    applyEdit(from, to - from, std::move(text));
}

void BigTextEdit::applyEdit(qsizetype from, qsizetype removedLength, QString text) {
    const bool hadSelection = hasSelection();
    // For assistive technology, when it listens: the removed range alone is
    // copied (all of the text is shared, not copied), the inserted text is shared.
    const bool tell = QAccessible::isActive();
    const QString removedText = tell ? m_text.mid(from, removedLength) : QString();
    const QString insertedText = tell ? text : QString();
    const qsizetype inserted = text.size();
    const qsizetype oldPosition = m_position;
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
        QChar* data = m_text.data();
        std::memmove(data + from + text.size(), data + from + removedLength, std::size_t(tail) * sizeof(QChar));
        std::copy(text.begin(), text.end(), data + from);
        if (newSize < oldSize)
            m_text.resize(newSize);
    }
    updateRuns(from, removedLength, inserted);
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
            QAccessibleTextInsertEvent inserted(this, int(from), insertedText);
            QAccessible::updateAccessibility(&inserted);
        }
        QAccessibleValueChangeEvent value(this, m_text);
        QAccessible::updateAccessibility(&value);
        notifyCaret();
    }
    emit textChanged();
    if (m_position != oldPosition)
        emit cursorPositionChanged();
    if (hadSelection)
        emit selectionChanged();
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
    if (moved)
        emit cursorPositionChanged();
    if (selectionChanges)
        emit selectionChanged();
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
    const qsizetype maximum = std::max<qsizetype>(0, m_rowCount - visibleRows());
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
    const qsizetype last = std::min<qsizetype>(m_rowCount, first + visibleRows() + 2);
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
    if (availableWidth() != m_layoutWidth) {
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
        rebuildRuns();
        relayout();
        updateScrollBar();
        ensureCaretVisible();
        viewport()->update();
    }
}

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
        if (!extend && hasSelection())
            moveCaret(std::min(m_anchor, m_position), false);
        else
            moveCaret(m_position - 1, extend);
        return;
    case Qt::Key_Right:
        if (!extend && hasSelection())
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
        default: target = std::min(m_rowCount - 1, row + page); break;
        }
        if (target < 0 || target >= m_rowCount)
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
        moveCaret(contentEnd, extend, contentEnd == rowEnd(row) && row + 1 < m_rowCount);
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_readOnly)
            replace(std::min(m_anchor, m_position), std::max(m_anchor, m_position), QStringLiteral("\n"), false);
        return;
    case Qt::Key_Backspace:
        if (m_readOnly || control)
            return;
        if (hasSelection())
            removeSelectedText();
        else if (m_position > 0)
            replace(m_position - 1, m_position, QString(), false);
        return;
    case Qt::Key_Delete:
        if (m_readOnly || control)
            return;
        if (hasSelection())
            removeSelectedText();
        else if (m_position < n)
            replace(m_position, m_position + 1, QString(), false);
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
