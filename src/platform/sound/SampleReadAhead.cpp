#include "platform/sound/SampleReadAhead.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace tolvane::sound {

SampleReadAhead::SampleReadAhead(SoundLibrary::PathResolver resolver,
                                 std::vector<std::string> pathTexts)
    : resolver_(std::move(resolver)), pathTexts_(std::move(pathTexts)),
      thread_([this] { ReadAll(); }) {}

SampleReadAhead::~SampleReadAhead() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    thread_.join();
}

std::optional<SampleFile> SampleReadAhead::Next() {
    std::unique_lock lock(mutex_);
    if (taken_ == pathTexts_.size())
        return std::nullopt;
    if (read_.size() <= taken_) {
        // Caught up with the reading: wait for a batch, not for each file, so that the two
        // threads do not hand over the lead at every key (each hand-over puts one to sleep and
        // wakes it again, which costs more than a small file's read).
        wanted_ = std::min(taken_ + kBatch, pathTexts_.size());
        changed_.wait(lock, [&] { return read_.size() >= wanted_; });
        wanted_ = 0;
    }
    Read& read = read_[taken_++];
    if (read.failure)
        std::rethrow_exception(read.failure);
    return std::move(read.file);
}

void SampleReadAhead::ReadAll() {
    // What each path text's file was when it was last read, as the library remembers it.
    std::unordered_map<std::string, FileIdentity> readBefore;
    for (const std::string& pathText : pathTexts_) {
        Read read;
        try {
            const auto before = readBefore.find(pathText);
            read.file = SoundLibrary::ReadFile(
                resolver_, pathText, before != readBefore.end() ? &before->second : nullptr);
            if (read.file.data)
                readBefore[pathText] = read.file.identity;
        } catch (...) {
            read.failure = std::current_exception();
            read.file.pathText = pathText;
        }
        std::lock_guard lock(mutex_);
        read_.push_back(std::move(read));
        if (wanted_ != 0 && read_.size() >= wanted_)
            changed_.notify_one();
        if (stop_)
            return;
    }
}

} // namespace tolvane::sound
