#pragma once
// Writing a whole new file through its descriptor: every byte or the reason why not, so that a
// full disk or a write error is reported where it happens, not as a short file later.
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// How the file ends once its bytes are written.
enum class WriteEnd {
    Close,       // closed
    SyncAndClose // forced to the disk, then closed: a full disk shows here, not after a rename
};

// Writes all of `bytes` to `fd` (retrying short writes and interruptions) and closes `fd` in
// every case. Nullopt when everything went out, else the system's reason (strerror).
std::optional<std::string> WriteAllAndClose(int fd, std::string_view bytes, WriteEnd end);

} // namespace tolvane
