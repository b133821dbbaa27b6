#include "text_units.h"

#include <algorithm>

namespace vantorel::text_units {

namespace {

enum class Kind { Space, Digit, Other };

Kind kindOf(QChar c) {
    if (c.isSpace())
        return Kind::Space;
    return c.isDigit() ? Kind::Digit : Kind::Other;
}

bool isTerminator(QChar c) { return c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?'); }

// The position whose unit stands for `position`: itself inside the text, the
// last character at the end; -1 where the end starts an empty unit.
qsizetype holder(QStringView text, qsizetype position) {
    const qsizetype n = text.size();
    position = std::clamp<qsizetype>(position, 0, n);
    if (position < n)
        return position;
    return n == 0 || text[n - 1] == QLatin1Char('\n') ? -1 : n - 1;
}

// A sentence or a paragraph ends after `at` (a position inside the text).
bool paragraphEndsAfter(QStringView text, qsizetype at) { return text[at] == QLatin1Char('\n'); }

bool sentenceEndsAfter(QStringView text, qsizetype at) {
    if (paragraphEndsAfter(text, at))
        return true;
    // A sentence takes all the white space after its terminator.
    if (!text[at].isSpace() || (at + 1 < text.size() && text[at + 1].isSpace()))
        return false;
    qsizetype k = at;
    while (k > 0 && text[k].isSpace() && text[k] != QLatin1Char('\n'))
        --k;
    return isTerminator(text[k]);
}

template <typename EndsAfter>
Range unitAround(QStringView text, qsizetype position, EndsAfter endsAfter) {
    const qsizetype at = holder(text, position);
    if (at < 0)
        return {text.size(), text.size()};
    qsizetype start = at;
    while (start > 0 && !endsAfter(text, start - 1))
        --start;
    qsizetype end = at;
    while (end < text.size() && !endsAfter(text, end))
        ++end;
    return {start, std::min(end + 1, text.size())};
}

}  // namespace

qsizetype nextWordStart(QStringView text, qsizetype position) {
    const qsizetype n = text.size();
    qsizetype k = std::clamp<qsizetype>(position, 0, n);
    if (k < n && kindOf(text[k]) != Kind::Space) {
        const Kind kind = kindOf(text[k]);
        while (k < n && kindOf(text[k]) == kind)
            ++k;
    }
    while (k < n && kindOf(text[k]) == Kind::Space)
        ++k;
    return k;
}

qsizetype previousWordStart(QStringView text, qsizetype position) {
    qsizetype k = std::clamp<qsizetype>(position, 0, text.size());
    while (k > 0 && kindOf(text[k - 1]) == Kind::Space)
        --k;
    if (k > 0) {
        const Kind kind = kindOf(text[k - 1]);
        while (k > 0 && kindOf(text[k - 1]) == kind)
            --k;
    }
    return k;
}

Range wordAround(QStringView text, qsizetype position) {
    const qsizetype at = holder(text, position);
    if (at < 0)
        return {text.size(), text.size()};
    // From the start of the word that holds `at` (or that the white space at
    // `at` follows) to the next word start; white space before the first word
    // is a unit of its own.
    const qsizetype start = previousWordStart(text, kindOf(text[at]) == Kind::Space ? at : at + 1);
    return {start, nextWordStart(text, start)};
}

Range sentenceAround(QStringView text, qsizetype position) { return unitAround(text, position, sentenceEndsAfter); }

Range paragraphAround(QStringView text, qsizetype position) { return unitAround(text, position, paragraphEndsAfter); }

}  // namespace vantorel::text_units
