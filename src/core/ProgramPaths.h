#pragma once
// Where the running program is and which key set it serves. A key set is a copy of the
// program beside its key file, so the program's own path (as started, links not followed)
// names the key file and the key set.
#include <filesystem>
#include <string>

namespace tolvane {

// The program's path from argv[0]:
// - with a "/" in it: made absolute against the start directory;
// - without: the directory of `pathVariable` (the PATH the program was started through; an
//   empty entry means the start directory) holding that name as this very program, else the
//   first one holding an executable file of that name; made absolute against the start
//   directory;
// - found nowhere (a starter that passed a made-up argv[0]): /proc/self/exe, the only place
//   left, although that one has its links resolved.
// Symbolic links are never resolved otherwise: a link named "other" to the program serves the
// key set "other". "." components are dropped, ".." kept (it may cross a link).
std::string ProgramPathFrom(const std::string& argv0, const std::filesystem::path& startDir,
                            const std::string& pathVariable);

// ProgramPathFrom with the start directory and the environment's PATH.
std::string ProgramPath(const std::string& argv0);

// The program path with a final ".exe" (any letter case) replaced by ".txt", or ".txt"
// appended when there is none.
std::string KeyFilePathFor(const std::string& programPath);

// The key file's name without its ".txt": the key set's name.
std::string KeySetNameFor(const std::string& keyFilePath);

// The directory the program was started in, taken once (as $PWD names it when that is the
// same directory, so links the user went through stay); the program never changes it.
const std::filesystem::path& StartDirectory();

} // namespace tolvane
