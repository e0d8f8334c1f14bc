#pragma once
// Reading what a program run left behind: recorded message boxes, recorded interpreter starts
// (written by tolvane-fake-ahk), folder listings and file bytes.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::e2e {

// One message box as the program recorded it: "caption<TAB>text" per line, line breaks of
// the text written as the two characters "\n" (kept so here).
struct Message {
    std::string caption;
    std::string text;
    bool operator==(const Message&) const = default;
    // The text's first line: a start-up message as the program's own text gives it.
    std::string FirstLine() const { return text.substr(0, text.find("\\n")); }
    // What follows the first line break (empty without one): what the user is to fix.
    std::string Rest() const {
        const size_t at = text.find("\\n");
        return at == std::string::npos ? std::string() : text.substr(at + 2);
    }
};
std::vector<Message> ReadMessages(const std::filesystem::path& file);

// One start of the fake interpreter.
struct StartRecord {
    int seq = 0;             // 1, 2, ... in the order of the starts
    int64_t monotonicNs = 0; // CLOCK_MONOTONIC at the start
    int pid = 0;
    std::string cwd;               // the interpreter's current directory
    std::vector<std::string> argv; // verbatim, argv[0] included
    // The names in the folder of argv[1] (read with "\" taken as "/") at that moment, sorted;
    // nullopt when there was no argv[1] or the folder could not be read.
    std::optional<std::vector<std::string>> scriptFolder;
    // argv[1]'s bytes at that moment, nullopt when it could not be read.
    std::optional<std::string> scriptText;
};
std::vector<StartRecord> ReadStarts(const std::filesystem::path& file);

// The record format shared with the fake interpreter: one line per start, tab-separated
// name=value fields, values escaped ("\\" "\t" "\n" "\r" as backslash sequences).
std::string EscapeField(const std::string& value);
std::string UnescapeField(const std::string& value);
std::map<std::string, std::string> ParseRecordLine(const std::string& line);

// Sorted names directly in a folder (empty when it does not exist).
std::vector<std::string> ListNames(const std::filesystem::path& folder);
// The file's bytes; nullopt when it cannot be read.
std::optional<std::string> ReadBytes(const std::filesystem::path& file);
// Writes bytes, making the parent folders.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

} // namespace tolvane::e2e
