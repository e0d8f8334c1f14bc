#pragma once
// Paths as the key file, the registry and messages hold them: with "\" between names, written
// on a system whose file names ignore letter case. They keep that form in every text and
// become a real path only at the moment a file is opened or made.
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tolvane {

struct TextPathResult {
    std::filesystem::path path; // valid when error is empty
    std::string error;          // why the text names no file here
    bool ok() const { return error.empty(); }
};

// Looks up the folder a drive letter stands for ("C" -> value of TOLVANE_DRIVE_C), or nullopt.
using DriveLookup = std::function<std::optional<std::string>(char upperLetter)>;
// The lookup through the environment variables TOLVANE_DRIVE_A .. TOLVANE_DRIVE_Z.
DriveLookup EnvironmentDrives();

// Turns a path text into the path to open:
// - "\" becomes "/";
// - a drive prefix ("C:\...", "c:/...", "C:...") is refused unless the drive is mapped, and
//   then stands for the mapped folder; a network path ("\\server\share") is refused;
// - a relative path resolves against `startDir`;
// - when that exact path does not exist, each component below the start (the root, the
//   start directory or the mapped folder) that does not exist as written is matched without
//   regard to ASCII letter case against its directory's entries, and also against entries
//   whose UTF-8 name has the same letters as the component read as Latin-1 (the first in name
//   order wins when several match); from the first component that matches nothing the rest is kept
//   as written, so a file about to be made gets the parent folder found and its own name.
// Only a refusal is an error; a path that names no existing file is returned as found so the
// caller's own open fails with its own message.
TextPathResult ResolveTextPath(const std::string& text, const std::filesystem::path& startDir,
                               const DriveLookup& drives = EnvironmentDrives());

// ResolveTextPath without the letter-case matching: the path exactly as written. For a path
// something is removed from, where a near match would name another folder.
TextPathResult ExactTextPath(const std::string& text, const std::filesystem::path& startDir,
                             const DriveLookup& drives = EnvironmentDrives());

// A file name or path as the file system spells it (its bytes), as text to show: UTF-8 when
// the bytes are UTF-8, else Latin-1 (a key set made on Windows names its files so).
QString FileSystemText(const std::string& bytes);

// The key file's spelling (Latin-1 bytes) of a name or path the file system spells as
// `bytes`, or nullopt when it holds a character Latin-1 has not; `refused` then names that
// character ("U+6F22"). ResolveTextPath finds the file again from this spelling.
std::optional<std::string> KeyFileSpelling(const std::string& bytes,
                                           std::string* refused = nullptr);

} // namespace tolvane
