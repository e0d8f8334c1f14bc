#pragma once
// The command editor's ready-made script blocks, as data: one table of snippets, each a hint
// and its lines with named placeholders, filled with the live values when a button is pressed,
// and the rule by which lines go into the script memo.
#include <optional>
#include <string>
#include <vector>

namespace tolvane::ui {
class Memo;
}

namespace tolvane::editor {

// The special lines of the blocks.
std::string SeparatorLine(); // ";" and 95 "-"
std::string ChoiceLine();    // ";", 39 "-", "choose one", 47 "-"

// The live values a block may name, as they go into its lines.
struct SnippetValues {
    std::string keySetName;
    std::string begin, end;                           // the design window's key range
    std::string camX, camY, camZ;                     // camera position x100, whole numbers
    std::string zoom;                                 // the design window's zoom edit
    std::string maxLeft, maxTop, maxWidth, maxHeight; // expanded box
    std::string minLeft, minTop, minWidth, minHeight; // collapsed box
    std::string homePage;
    std::string file; // "r": the chosen file
};

struct Snippet {
    const char* caption; // the button's caption: "1" .. "9", "d", "r", "u"
    const char* hint;
    // Top to bottom as they appear in the memo. A line is literal text in which "$name$"
    // stands for a live value: $key$ (the key set's registry key, escaped for a script
    // line), $begin$, $end$, $x$, $y$, $z$, $zoom$, $maxLeft$ .. $maxHeight$, $minLeft$ ..
    // $minHeight$, $home$, $file$. Whole lines "$separator$", "$choice$" and "$blank$" are
    // the special lines; "" is the empty line.
    std::vector<const char*> lines;
};

const std::vector<Snippet>& SnippetCatalogue();
const Snippet* FindSnippet(const std::string& caption);

// The block's lines with every placeholder filled, top to bottom. Throws std::invalid_argument
// naming the value when a live value would break the line it goes into: a line break
// anywhere, ";" or "]" inside a command value ("1[...]"), and "," "%" "`" or ";" in a value
// placed into a script line unescaped.
std::vector<std::string> ExpandSnippet(const Snippet& snippet, const SnippetValues& values);

// Inserts one line at index min(2, line count): after a block's ">>>" and first line.
void InsertSnippetLine(ui::Memo& memo, const std::string& line);
// Inserts a block so that it reads top to bottom: bottom line first.
void InsertSnippetBlock(ui::Memo& memo, const std::vector<std::string>& lines);

} // namespace tolvane::editor
