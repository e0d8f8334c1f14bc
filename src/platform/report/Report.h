#pragma once
// Every text of ours that a person reads passes here: the caption and text of each message box
// (ShowMessage) and each line the program and its tools write on standard error. Much of what
// they say echoes outside text: a key file's values, a key set's name (its file's name), a
// registry value a script wrote, a script's line. A control character in it must not reach a
// terminal, where an escape sequence is run (it can rewrite the screen, the window's title, or
// what the user later reads), nor a box, where it hides where a value ends. So each one is
// written as "\x" and two hex digits.
//
// What stays is a line break (LF, or CR LF, which becomes LF): our own messages put one between
// a message and the line that says what to fix, and a script's MsgBox lays its text out in
// lines. A tab is escaped too: none of our messages uses one, and inside an echoed value it
// would hide where the value ends. A caption is one line: there a line break is written as
// "\x0a". Text is taken as UTF-8 where it is
// UTF-8 and as single bytes (Latin-1, as key files made on Windows hold them) where it is not:
// the C1 controls (U+0080 to U+009F, or a lone byte 0x80 to 0x9F) are escaped as well, since
// some terminals run them as escape sequences too; every other character stays as it is.
#include <string>
#include <string_view>

namespace tolvane {

enum class ReportShape {
    Lines,   // a message's text or a stderr report: line breaks stay
    OneLine, // a caption: nothing but printable characters
};

// `text` with its control characters written as "\xNN" (see above). Text without control
// characters comes back unchanged, so escaping twice changes nothing.
std::string ReportableText(std::string_view text, ReportShape shape = ReportShape::Lines);

// Writes `line` (ReportableText) and a line break to standard error, in one write.
void ReportOnStderr(std::string_view line);

} // namespace tolvane
