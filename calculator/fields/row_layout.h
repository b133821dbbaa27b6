// How a field's text breaks into rows of a given width, for numbers of
// millions of characters: no widget, only the text and each character's
// advance width. The field (big_text_edit.h) paints and edits; this answers
// where rows start, which row holds a position, and positions and x offsets
// within a row.
//
// - runs: the text cut into maximal stretches of characters that have the
//   same advance width (line breaks form runs of their own). A number is one
//   run, or a handful around a sign or a point. Building them looks up each
//   character once (a table for Latin-1, a cache for the rest), O(n); an
//   edit only splits or merges the runs around the changed stretch and shifts
//   the later starts: O(number of runs), independent of the text's length.
//
// - rows: the start of every row, held as spans of arithmetic progressions
//   (start, step, count). Inside a run of width w, once a row is started,
//   every row holds floor(width / w) characters, so breaking the text into
//   rows walks the runs, not the characters: O(runs). A ten-million-digit
//   number at any width is a few spans; a text whose widths vary from
//   character to character degrades to one span per row. The rows are made
//   anew from the runs after each edit and on a resize: cheaper than tracking
//   which rows an edit shifts, and always exact.
//
// Rows are greedy: a row takes characters while they fit, at least one. A line
// break ends its row and belongs to it.
#pragma once

#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace vantorel {

class RowLayout {
public:
    // The advance of a line break in the table: it ends a row.
    static constexpr qreal kNewline = -1;

    // Lays out `text`, which the owner keeps and changes (then calls update).
    explicit RowLayout(const QString& text) : m_text(&text) {}

    // The widths of Latin-1 characters (kNewline for '\n'), and how to measure
    // any other character; forgets what was measured before. Then rebuild().
    void setAdvances(const std::array<qreal, 256>& latin1, std::function<qreal(QChar)> measure);
    qreal advance(QChar c) const;

    // Runs anew from the whole text.
    void rebuild();
    // The text's `removed` characters at `from` became `inserted` characters.
    void update(qsizetype from, qsizetype removed, qsizetype inserted);
    // Rows at this width (at least one row, also for an empty text).
    void layout(qreal width);

    qreal layoutWidth() const { return m_layoutWidth; }
    qsizetype rowCount() const { return m_rowCount; }
    qsizetype rowStart(qsizetype row) const;
    qsizetype rowEnd(qsizetype row) const;         // start of the next row, or the text's end
    qsizetype rowContentEnd(qsizetype row) const;  // rowEnd without the row's line break
    qsizetype rowOfPosition(qsizetype position) const;
    // x of a position in its row, from the row's left edge.
    qreal xInRow(qsizetype row, qsizetype position) const;
    // The character boundary in `row` nearest to x; *atRowEnd tells whether it
    // is the end of a row that wraps (a caret there shows at the row's end).
    qsizetype positionInRow(qsizetype row, qreal x, bool* atRowEnd) const;

    // A stretch of characters of one advance width; newlines form runs of their own.
    struct Run {
        qsizetype start;
        qsizetype length;
        qreal advance;  // kNewline for a run of line breaks
        bool operator==(const Run&) const = default;
    };
    const std::vector<Run>& runs() const { return m_runs; }
    // Spans of rows: rows whose starts are start, start + step, ...
    struct RowSpan {
        qsizetype firstRow;
        qsizetype start;
        qsizetype step;
        qsizetype count;
    };
    qsizetype spanCount() const { return qsizetype(m_spans.size()); }

private:
    void appendRuns(std::vector<Run>& runs, qsizetype from, qsizetype to) const;

    const QString* m_text;
    std::array<qreal, 256> m_latin1Advances{};
    std::function<qreal(QChar)> m_measure;
    mutable QHash<char16_t, qreal> m_otherAdvances;
    std::vector<Run> m_runs;
    std::vector<RowSpan> m_spans;
    qsizetype m_rowCount = 1;
    qreal m_layoutWidth = -1;
};

}  // namespace vantorel
