/*
 * Checks an operand's text in one function and reports each kind of fault in its own flag, pausing
 * between blocks so that a stop request can cut a long scan short.
 */
#include <algorithm>

#include "decimal.h"

namespace vantorel {

namespace {
bool isNumberCharacter(char c) { return (c >= '0' && c <= '9') || c == '.'; }
}  // namespace

OperandFaults FindOperandFaults(std::string_view text) {
    OperandFaults faults;
    bool allNumberCharacters = true;
    for (size_t at = 0; at < text.size() && allNumberCharacters; at += kStopInterval) {
        stopIfRequested();
        const std::string_view block = text.substr(at, kStopInterval);
        allNumberCharacters = std::all_of(block.begin(), block.end(), isNumberCharacter);
    }
    faults.badCharacters = !allNumberCharacters;
    const size_t point = text.find('.');
    // Searches the whole text even if the loop ended early: "1.2.3" sets only this flag, "1.x.2"
    // badCharacters as well.
    faults.twoPoints = point != std::string_view::npos && text.find('.', point + 1) != std::string_view::npos;
    faults.empty = text.empty();
    return faults;
}

}  // namespace vantorel
