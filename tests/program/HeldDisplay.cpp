#include "program/HeldDisplay.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tolvane::e2e {
namespace {

// The X server's socket of display `n`: the abstract name first, as X clients on Linux try it.
sockaddr_un displayAddress(int n, bool abstract, socklen_t* length) {
    // For display 0 the name "/tmp/.X11-unix/X0" has 17 bytes. As an abstract name, the length is
    // the sun_path offset + 1 + 17, with no terminator. As a file path, it is the offset + 17 + 1,
    // counting the terminating NUL.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
    const size_t at = abstract ? 1 : 0; // an abstract name begins with a NUL
    std::memcpy(address.sun_path + at, path.data(), path.size());
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + at + path.size() +
                                     (abstract ? 0 : 1));
    return address;
}

// Tries the abstract name first, then the file path. Returns a connected socket, or -1 if both
// attempts fail or a socket cannot be made.
int connectToDisplay(int n) {
    for (bool abstract : {true, false}) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        socklen_t length = 0;
        const sockaddr_un address = displayAddress(n, abstract, &length);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0)
            return fd;
        ::close(fd);
    }
    return -1;
}

// Copies bytes, and the file descriptors that come with them, from `from` to `to` until either
// end closes.
void pump(int from, int to) {
    char bytes[65536];
    // Room for up to 32 descriptors in one message.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 32)];
    for (;;) {
        iovec in{bytes, sizeof bytes};
        msghdr message{};
        message.msg_iov = &in;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t n = ::recvmsg(from, &message, MSG_CMSG_CLOEXEC);
        if (n < 0 && errno == EINTR)
            continue;
        // A read of 0 bytes means the sender closed; any other error also ends the relay.
        if (n <= 0)
            break;
        std::vector<int> passed;
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
                const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                const int* fds = reinterpret_cast<const int*>(CMSG_DATA(c));
                passed.assign(fds, fds + count);
            }
        size_t sent = 0;
        bool failed = false;
        // A send may take only part of the bytes, so sending repeats from the offset reached until
        // all `n` are out.
        while (sent < static_cast<size_t>(n) && !failed) {
            iovec out{bytes + sent, static_cast<size_t>(n) - sent};
            msghdr forward{};
            forward.msg_iov = &out;
            forward.msg_iovlen = 1;
            alignas(cmsghdr) char outControl[CMSG_SPACE(sizeof(int) * 32)];
            // Descriptors are attached only to the first piece sent, so they arrive at the
            // receiver together with the start of the bytes they came with.
            if (sent == 0 && !passed.empty()) {
                forward.msg_control = outControl;
                forward.msg_controllen = CMSG_SPACE(sizeof(int) * passed.size());
                cmsghdr* c = CMSG_FIRSTHDR(&forward);
                c->cmsg_level = SOL_SOCKET;
                c->cmsg_type = SCM_RIGHTS;
                c->cmsg_len = CMSG_LEN(sizeof(int) * passed.size());
                std::memcpy(CMSG_DATA(c), passed.data(), sizeof(int) * passed.size());
            }
            // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that
            // would end the test process.
            const ssize_t m = ::sendmsg(to, &forward, MSG_NOSIGNAL);
            if (m < 0 && errno == EINTR)
                continue;
            if (m <= 0)
                failed = true;
            else
                sent += static_cast<size_t>(m);
        }
        // The receiver gets its own copies when they are sent, so the ones received here are
        // closed either way.
        for (int fd : passed)
            ::close(fd);
        if (failed)
            break;
    }
    ::shutdown(to, SHUT_WR);
    ::shutdown(from, SHUT_RD);
}

} // namespace

HeldDisplay::HeldDisplay() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] != ':')
        return;
    server_ = std::atoi(display + 1);
    // Numbers are tried in order until one binds and listens, so two displays in one process get
    // different numbers.
    for (int n = 700; n < 1000 && listenFd_ < 0; ++n) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        socklen_t length = 0;
        const sockaddr_un address = displayAddress(n, true, &length);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
            ::listen(fd, 16) == 0) {
            listenFd_ = fd;
            number_ = n;
        } else {
            ::close(fd);
        }
    }
    // With no free number, or a DISPLAY not of the form ":n", no thread is started and Listening
    // is false.
    if (listenFd_ >= 0)
        acceptor_ = std::thread([this] { Accept(); });
}

HeldDisplay::~HeldDisplay() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // Shutting down each socket wakes any pump blocked on it. The shutdown happens under the
        // lock so Accept and Remember cannot add a socket unseen.
        for (int fd : fds_)
            ::shutdown(fd, SHUT_RDWR);
    }
    changed_.notify_all();
    // Shutting down the listening socket makes the blocked accept4 return an error, which ends
    // Accept.
    if (listenFd_ >= 0)
        ::shutdown(listenFd_, SHUT_RDWR);
    // The acceptor is joined first because it is the only thread that adds to `threads_`.
    if (acceptor_.joinable())
        acceptor_.join();
    for (std::thread& t : threads_)
        t.join();
    // Sockets are closed only after every thread has ended, so no thread can use a descriptor
    // number that has been closed and reused.
    for (int fd : fds_)
        ::close(fd);
    if (listenFd_ >= 0)
        ::close(listenFd_);
}

std::string HeldDisplay::Name() const {
    // Appended, not prepended to the temporary: GCC 12 at -O3 warns falsely on the latter.
    std::string name = ":";
    name += std::to_string(number_);
    return name;
}

bool HeldDisplay::WaitForClient(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    // `clients_` only ever grows, so this is true once any connection has been accepted since
    // construction.
    return changed_.wait_for(lock, timeout, [&] { return clients_ > 0; });
}

void HeldDisplay::Release() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
    }
    changed_.notify_all();
}

// Records an upstream socket for the destructor. If stopping has already begun, the socket is shut
// down at once, since the destructor's shutdown loop may have passed.
void HeldDisplay::Remember(int fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    fds_.push_back(fd);
    if (stopping_)
        ::shutdown(fd, SHUT_RDWR);
}

void HeldDisplay::Accept() {
    for (;;) {
        const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            // Interrupted or aborted accepts are retried; any other error, as after the
            // destructor's shutdown, ends the loop.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        // The client is recorded even when stopping, so that the destructor closes it.
        fds_.push_back(client);
        if (stopping_) {
            ::shutdown(client, SHUT_RDWR);
            return;
        }
        ++clients_;
        threads_.emplace_back([this, client] { Serve(client); });
        changed_.notify_all();
    }
}

void HeldDisplay::Serve(int client) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Holds the connection: no upstream socket exists until Release. A connection accepted
        // after Release passes straight through this wait.
        changed_.wait(lock, [&] { return released_ || stopping_; });
        if (stopping_)
            return;
    }
    const int upstream = connectToDisplay(server_);
    if (upstream < 0) {
        ::shutdown(client, SHUT_RDWR);
        return;
    }
    Remember(upstream);
    // One direction runs on a second thread while this thread relays the other. Each pump's
    // shutdowns let the opposite pump end once either side closes.
    std::thread back([client, upstream] { pump(upstream, client); });
    pump(client, upstream);
    back.join();
}

} // namespace tolvane::e2e
