#include "platform/files/WriteAll.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tolvane {

std::optional<std::string> WriteAllAndClose(int fd, std::string_view bytes, WriteEnd end) {
    const auto failAndClose = [fd](const std::string& why) {
        ::close(fd);
        return std::optional<std::string>(why);
    };
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return failAndClose(n < 0 ? std::strerror(errno) : "nothing written");
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (end == WriteEnd::SyncAndClose && ::fsync(fd) != 0)
        return failAndClose(std::strerror(errno));
    if (::close(fd) != 0)
        return std::string(std::strerror(errno));
    return std::nullopt;
}

} // namespace tolvane
