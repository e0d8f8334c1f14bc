#include "core/FieldList.h"

namespace tolvane {

std::vector<std::string> ParseFieldList(const std::string& line) {
    std::vector<std::string> values;
    std::string text;
    for (char c : line) {
        if (c == ';') {
            values.push_back(std::move(text));
            // The comment of a written line starts with the semicolon; it stays part of the
            // next value so that a line read back and written again keeps its shape.
            text.clear();
            text.push_back(';');
        } else if (c == ',') {
            values.push_back(std::move(text));
            text.clear();
        } else {
            text += c;
        }
    }
    return values;
}

} // namespace tolvane
