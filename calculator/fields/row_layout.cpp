/*
 * Breaks the text into rows without storing an entry per row. Characters of equal advance are
 * gathered into runs, and layout() turns the runs into spans of rows whose starts are evenly
 * spaced; row lookups then binary-search the spans. After an edit the text changes first, then
 * update() patches the runs, then layout() rebuilds the spans; new advances take rebuild() in
 * place of update(). A query between these steps would still see the earlier rows.
 */
#include "row_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

qreal RowLayout::advance(QChar c) const {
    const char16_t u = c.unicode();
    if (u < m_latin1Advances.size())
        return m_latin1Advances[u];
    // Other characters are measured once and remembered until setAdvances() clears the cache;
    // without a measure function they count as zero wide.
    auto it = m_otherAdvances.constFind(u);
    if (it != m_otherAdvances.constEnd())
        return *it;
    const qreal measured = std::max<qreal>(0, m_measure ? m_measure(c) : 0);
    m_otherAdvances.insert(u, measured);
    return measured;
}

// Appends runs for the text's [from, to), merging with the last run when it continues it.
void RowLayout::appendRuns(std::vector<Run>& runs, qsizetype from, qsizetype to) const {
    const QChar* data = m_text->constData();
    qsizetype i = from;
    while (i < to) {
        const qreal a = advance(data[i]);
        qsizetype j = i + 1;
        while (j < to) {
            const char16_t u = data[j].unicode();
            // The table is read directly here to spare a call per character in long runs. Exact
            // comparison works because equal widths come from the same stored values.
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

void RowLayout::rebuild() {
    m_runs.clear();
    appendRuns(m_runs, 0, m_text->size());
}

// The text already holds the edit: `removed` characters at `from` became `inserted`.
void RowLayout::update(qsizetype from, qsizetype removed, qsizetype inserted) {
    const qsizetype delta = inserted - removed;
    const qsizetype oldEnd = from + removed;
    // Runs lie end to end and in order, so size() means a position at or past the end of the last
    // run; with no runs the result is 0, which equals size().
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
    // The kept left parts, the new characters and the kept right parts are pushed in text order,
    // so equal neighbours fuse. Inserting 2 digits at 4 in a run of 10 gives 4, then 6, then 12:
    // still one run.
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
    // Runs past hi keep their shape and only shift. This comes before the erase, while hi still
    // indexes the old vector.
    for (std::size_t i = hi; i < m_runs.size(); ++i)
        m_runs[i].start += delta;
    m_runs.erase(m_runs.begin() + qsizetype(lo), m_runs.begin() + qsizetype(hi));
    m_runs.insert(m_runs.begin() + qsizetype(lo), pieces.begin(), pieces.end());
}

void RowLayout::layout(qreal width) {
    m_layoutWidth = width;
    m_spans.clear();
    qsizetype rows = 0;
    // Appends `count` row starts: start, start + step, ...
    const auto addRows = [this, &rows](qsizetype start, qsizetype step, qsizetype count) {
        while (count > 0) {
            if (!m_spans.empty()) {
                RowSpan& span = m_spans.back();
                const qsizetype lastStart = span.start + (span.count - 1) * span.step;
                // A span of one row has no real step yet, so it takes the distance to the next
                // start.
                if (span.count == 1)
                    span.step = start - lastStart;
                if (start - lastStart == span.step) {
                    // With matching steps the whole batch joins at once, however many rows it
                    // holds. Otherwise only its first start fits this span, and the next pass
                    // opens a new one.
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

    // Row 0 exists even for an empty text, so the lookups below have a span to land on.
    addRows(0, 1, 1);
    qreal x = 0;  // width taken in the open row
    for (const Run& run : m_runs) {
        if (run.advance == kNewline) {
            // A row starts after each newline, so a run of three newlines adds three starts.
            addRows(run.start + 1, 1, run.length);
            x = 0;
            continue;
        }
        if (run.advance <= 0)
            continue;  // zero-width characters never break a row
        qsizetype position = run.start;
        qsizetype remaining = run.length;
        // Another run already began this row, so this one first fills what is left of it. When
        // nothing fits, the new row starts at the run's first character.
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
        // At least one character goes on a row, even when wider than the view; this also keeps the
        // division below from dividing by zero.
        const qsizetype perRow = std::max<qsizetype>(1, fitting(width, run.advance));
        // The minus one keeps an exactly filled last row open. At 10 per row, 25 digits add starts
        // 10 and 20 and leave 5 in the open row; 20 digits add only 10, with no empty row after
        // it.
        const qsizetype fullRows = (remaining - 1) / perRow;  // rows that end inside this run
        if (fullRows > 0)
            addRows(position + perRow, perRow, fullRows);
        remaining -= fullRows * perRow;
        x = qreal(remaining) * run.advance;
    }
    m_rowCount = rows;
}

// Expects a row from 0 to the row count less one, after layout(). The first span begins at row 0,
// so stepping back from the upper bound is valid.
qsizetype RowLayout::rowStart(qsizetype row) const {
    auto it = std::upper_bound(m_spans.begin(), m_spans.end(), row,
                               [](qsizetype r, const RowSpan& span) { return r < span.firstRow; });
    const RowSpan& span = *(it - 1);
    return span.start + (row - span.firstRow) * span.step;
}

qsizetype RowLayout::rowEnd(qsizetype row) const { return row + 1 < m_rowCount ? rowStart(row + 1) : m_text->size(); }

// Leaves out the newline that ends the row, so the caret stays before it.
qsizetype RowLayout::rowContentEnd(qsizetype row) const {
    const qsizetype end = rowEnd(row);
    return end > rowStart(row) && m_text->at(end - 1) == QLatin1Char('\n') ? end - 1 : end;
}

qsizetype RowLayout::rowOfPosition(qsizetype position) const {
    auto it = std::upper_bound(m_spans.begin(), m_spans.end(), position,
                               [](qsizetype p, const RowSpan& span) { return p < span.start; });
    const RowSpan& span = *(it - 1);
    if (span.count == 1)
        return span.firstRow;
    // A span's last row can be longer than its step when narrower characters follow, hence the
    // limit. A position on a wrap point belongs to the lower row.
    return span.firstRow + std::min((position - span.start) / span.step, span.count - 1);
}

// Sums advances from the row's start, so the cost grows with the row and not with the text.
qreal RowLayout::xInRow(qsizetype row, qsizetype position) const {
    qreal x = 0;
    for (qsizetype i = rowStart(row); i < position; ++i)
        x += std::max<qreal>(0, advance(m_text->at(i)));
    return x;
}

// The character boundary in `row` nearest to x (measured from the row's left edge).
qsizetype RowLayout::positionInRow(qsizetype row, qreal x, bool* atRowEnd) const {
    const qsizetype start = rowStart(row);
    const qsizetype contentEnd = rowContentEnd(row);
    qreal left = 0;
    qsizetype position = start;
    for (; position < contentEnd; ++position) {
        const qreal a = std::max<qreal>(0, advance(m_text->at(position)));
        // Past a character's middle the boundary after it is nearer. With advances of 8, x = 11
        // passes 4 but not 12, giving the boundary after the first character.
        if (x < left + a / 2)
            break;
        left += a;
    }
    *atRowEnd = position == contentEnd && contentEnd == rowEnd(row) && row + 1 < m_rowCount;
    return position;
}


// Runs and rows still hold the old widths after this; the caller follows with rebuild() and
// layout().
void RowLayout::setAdvances(const std::array<qreal, 256>& latin1, std::function<qreal(QChar)> measure) {
    m_latin1Advances = latin1;
    m_measure = std::move(measure);
    m_otherAdvances.clear();
}

}  // namespace vantorel
