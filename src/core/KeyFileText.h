#pragma once
// The key file as a list of byte lines. CR LF, a lone CR and a lone LF all end a line; a final
// line break does not start another line. Nothing is trimmed or re-encoded.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvane {

std::vector<std::string> SplitKeyFileLines(const std::string& bytes);

// The file's lines; nullopt when the file cannot be opened or read, is no regular file or
// is larger than a key file may be, with the reason in `why` when given.
std::optional<std::vector<std::string>> LoadKeyFileLines(const std::filesystem::path& path,
                                                         std::string* why = nullptr);

// Lines joined by CR LF, no break after the last (how header blocks are kept).
std::string JoinCrLf(const std::vector<std::string>& lines, size_t first, size_t last);

} // namespace tolvane
