// Where the words, sentences and paragraphs of a field's text begin and end:
// the stops of the word-wise caret keys and the units assistive technology
// reads. Plain functions on the text, O(length of the unit) at most, so a
// number of ten million digits is answered in milliseconds.
//
// - A word is a run of digits, or a run of other characters that are not
//   white space (so "12352.5" is the words "12352", "." and "5", and a pasted
//   "1,000" is "1", ",", "000"). The caret's word stops are the starts of
//   words and the text's two ends, as a desktop's text boxes move.
// - A word unit, as a reader takes it, is a word with the white space after it,
//   from one word start to the next; white space at the very start is a unit
//   of its own.
// - A paragraph ends after a line break or at the text's end; a sentence ends
//   after ".", "!" or "?" followed by white space (the white space included),
//   or at its paragraph's end.
#pragma once

#include <QStringView>

#include <utility>

namespace vantorel::text_units {

using Range = std::pair<qsizetype, qsizetype>;  // [start, end)

// The caret's stops for Ctrl+Right and Ctrl+Left from position.
qsizetype nextWordStart(QStringView text, qsizetype position);
qsizetype previousWordStart(QStringView text, qsizetype position);

// The unit that holds the character at position, for 0 <= position < length.
// At the length, where no character is, the unit that ends there: the last
// one, or [length, length) after a final line break (or in an empty text).
Range wordAround(QStringView text, qsizetype position);
Range sentenceAround(QStringView text, qsizetype position);
Range paragraphAround(QStringView text, qsizetype position);

}  // namespace vantorel::text_units
