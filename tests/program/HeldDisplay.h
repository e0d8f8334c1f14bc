#pragma once
// An X display that holds its clients at their first moment: a socket that stands in for the X
// server of $DISPLAY and joins each connection to it only once Release is called. A program
// started on it waits in its connection to the display, early in its start, for as long as a
// test needs (to send it a signal there, for instance); after Release it runs on the real
// server as usual. Connections pass their bytes and the file descriptors X clients send (shared
// memory) both ways.
//
//   HeldDisplay display;                   // a free display number
//   env["DISPLAY"] = display.Name();
//   ... start the program ...
//   display.WaitForClient(30s);            // the program is connecting
//   display.Release();                     // it goes on
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tolvane::e2e {

class HeldDisplay {
public:
    HeldDisplay();  // listens as ":<n>" for a free n; the server is the one $DISPLAY names
    ~HeldDisplay(); // ends every connection
    HeldDisplay(const HeldDisplay&) = delete;
    HeldDisplay& operator=(const HeldDisplay&) = delete;

    bool Listening() const { return listenFd_ >= 0; }
    std::string Name() const; // ":<n>"

    // True once a client has connected, within `timeout`.
    bool WaitForClient(std::chrono::milliseconds timeout);
    // From now on every connection, held or new, is joined to the real server.
    void Release();

private:
    void Accept();
    void Serve(int client);
    void Remember(int fd);

    int number_ = -1;
    int server_ = -1; // the real display's number
    int listenFd_ = -1;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    bool stopping_ = false;
    int clients_ = 0;
    std::vector<int> fds_;
    std::vector<std::thread> threads_;
    std::thread acceptor_;
};

} // namespace tolvane::e2e
