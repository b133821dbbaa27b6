#include <algorithm>

#include "decimal.h"
#include "stop.h"

namespace vantorel {

namespace {
bool isNumberCharacter(char c) { return (c >= '0' && c <= '9') || c == '.'; }
}  // namespace

std::string CheckNumber(std::string_view text, runtime::Runtime& rt) {
    bool usable = true;
    // Each check runs whatever the earlier ones found; the first reports at
    // most once however many characters are wrong.
    bool allNumberCharacters = true;
    for (size_t at = 0; at < text.size() && allNumberCharacters; at += detail::kStopInterval) {
        detail::checkStop();
        const std::string_view block = text.substr(at, detail::kStopInterval);
        allNumberCharacters = std::all_of(block.begin(), block.end(), isNumberCharacter);
    }
    if (!allNumberCharacters) {
        rt.msgBox(text::kBadCharacters, runtime::kStyleOkOnly);
        usable = false;
    }
    const size_t point = text.find('.');
    if (point != std::string_view::npos && text.find('.', point + 1) != std::string_view::npos) {
        rt.msgBox(text::kTwoPoints, runtime::kStyleOkOnly);
        usable = false;
    }
    if (text.empty()) {
        rt.msgBox(text::kEmptyOperand, runtime::kStyleOkOnly);
        usable = false;
    }
    return usable ? "1" : "0";
}

}  // namespace vantorel
