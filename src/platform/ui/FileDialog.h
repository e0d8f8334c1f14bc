#pragma once
// Open-file dialogs go through here, so that tests of the real program can choose the file
// instead of a user.
//
// Environment seam:
//   TOLVANE_TEST_PICKS=FILE   each dialog takes the next line of FILE as the chosen path and
//                             returns at once; an empty line, or no line left, is a cancel.
#include <optional>
#include <string>

class QWidget;

namespace tolvane {

// Runs a modal open-file dialog parented to `parent` (so a stay-on-top window never hides
// it), with no filter, title or start folder of its own. The chosen path as the file system
// spells it (its bytes), or nullopt when the user cancelled.
std::optional<std::string> ChooseOpenFile(QWidget* parent);

} // namespace tolvane
