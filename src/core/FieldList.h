#pragma once
// The field-list syntax shared by the settings line and every key's fields line: values end
// with "," or ";"; a ";" also begins the next value's text, and whatever follows the last
// separator is not a value.
#include <string>
#include <vector>

namespace tolvane {

// Values 1..n of `line`, in order, as texts exactly as they stand (nothing trimmed).
std::vector<std::string> ParseFieldList(const std::string& line);

} // namespace tolvane
