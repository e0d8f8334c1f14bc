// What a person reads of ours: control characters written as "\xNN", a message's line breaks
// kept, a caption one line, UTF-8 and Latin-1 text as it is.
#include "platform/report/Report.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

namespace tolvane {
namespace {

// Each case is checked as lines, as one line, and once more on already escaped output, which must
// come back unchanged.
TEST(ReportableText, EscapesControlCharactersAndKeepsTheRest) {
    struct Case {
        const char* what;
        std::string text;
        std::string lines;   // as a message's text or a stderr line
        std::string oneLine; // as a caption
    };
    const Case cases[] = {
        {"plain text", "error, in prog.", "error, in prog.", "error, in prog."},
        {"an ESC sequence (colours, the screen cleared)", "a\x1b[2Jb", "a\\x1b[2Jb", "a\\x1b[2Jb"},
        {"the terminal's title set (OSC ... BEL)", "\x1b]0;pwned\x07", "\\x1b]0;pwned\\x07",
         "\\x1b]0;pwned\\x07"},
        {"a NUL inside", std::string("le\0ft", 5), "le\\x00ft", "le\\x00ft"},
        {"DEL and a backspace", "ab\x7f\x08", "ab\\x7f\\x08", "ab\\x7f\\x08"},
        {"a message and its second line", "error, x\nline 5", "error, x\nline 5",
         "error, x\\x0aline 5"},
        {"CR LF as a line break", "one\r\ntwo", "one\ntwo", "one\\x0d\\x0atwo"},
        {"a lone CR, which would let the rest overwrite the line", "bad\rok", "bad\\x0dok",
         "bad\\x0dok"},
        {"a tab, which would hide where a value ends", "a\tb", "a\\x09b", "a\\x09b"},
        {"UTF-8 letters", "Cl\xc3\xa9s \xe2\x82\xac \xc5\x81", "Cl\xc3\xa9s \xe2\x82\xac \xc5\x81",
         "Cl\xc3\xa9s \xe2\x82\xac \xc5\x81"},
        {"Latin-1 letters of a key file made on Windows", "Cl\xe9s \xfc", "Cl\xe9s \xfc",
         "Cl\xe9s \xfc"},
        {"a C1 control as UTF-8 (CSI)",
         "a\xc2\x9b"
         "31mb",
         "a\\xc2\\x9b31mb", "a\\xc2\\x9b31mb"},
        {"a C1 control as a single byte (CSI)",
         "a\x9b"
         "31mb",
         "a\\x9b31mb", "a\\x9b31mb"},
        {"a UTF-8 sequence cut short", "a\xe2\x82", "a\xe2\\x82", "a\xe2\\x82"},
        {"already escaped text", "a\\x1bb", "a\\x1bb", "a\\x1bb"},
        {"empty", "", "", ""},
    };
    // SCOPED_TRACE puts the case's description into any failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReportableText(c.text), c.lines);
        EXPECT_EQ(ReportableText(c.text, ReportShape::OneLine), c.oneLine);
        // Escaping is stable because a backslash is left as it is, so "\x1b" text is not escaped
        // again.
        EXPECT_EQ(ReportableText(ReportableText(c.text)), c.lines) << "escaping twice";
    }
}

// Sends stderr to a temporary file through dup and dup2 for the one call, then restores the saved
// descriptor.
TEST(ReportOnStderr, WritesTheEscapedLineAndALineBreak) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(::fileno(file), STDERR_FILENO);
    ReportOnStderr("tolvane: key 1: no sound file \"a\x1b[2J\"\nline 2");
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // Rewound because the write left the position at the end; one byte of the buffer is kept as
    // the terminating zero.
    std::rewind(file);
    char buffer[256] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    // The ESC is written as \x1b, the line break stays, and a final line break is added.
    EXPECT_EQ(std::string(buffer, n), "tolvane: key 1: no sound file \"a\\x1b[2J\"\nline 2\n");
}

} // namespace
} // namespace tolvane
