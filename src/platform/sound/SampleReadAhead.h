#pragma once
// Reads the sound files of a list of path texts, in order, on a thread of its own, so that a
// caller busy with other work finds each one read when it comes to add it: a key set of
// thousands of keys, each with its own sound, spends a good part of its start reading them. A
// path text met again whose file is unchanged since it was read is only looked at, as
// SoundLibrary::Add does.
#include "platform/sound/SoundLibrary.h"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tolvane::sound {

class SampleReadAhead {
public:
    // `resolver` is called on the reading thread: it must not depend on anything the caller
    // changes meanwhile.
    SampleReadAhead(SoundLibrary::PathResolver resolver, std::vector<std::string> pathTexts);
    // Stops at the next file and waits for the reading thread.
    ~SampleReadAhead();
    SampleReadAhead(const SampleReadAhead&) = delete;
    SampleReadAhead& operator=(const SampleReadAhead&) = delete;

    // The next path text's file, once it is read; nullopt when every one was handed over. What
    // reading it threw is thrown here.
    std::optional<SampleFile> Next();

private:
    struct Read {
        SampleFile file;
        std::exception_ptr failure;
    };
    void ReadAll();

    const SoundLibrary::PathResolver resolver_;
    const std::vector<std::string> pathTexts_;
    std::mutex mutex_;
    std::condition_variable changed_;
    static constexpr std::size_t kBatch = 64;
    std::vector<Read> read_; // one for each path text read so far, in order
    std::size_t taken_ = 0;
    std::size_t wanted_ = 0; // while Next waits: how many must be read before it goes on
    bool stop_ = false;
    std::thread thread_; // last: starts once everything above is set up
};

} // namespace tolvane::sound
