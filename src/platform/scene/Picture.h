#pragma once
// Decoded picture files, shared: a file is decoded once and every material that shows it holds
// the same immutable picture. The viewer uploads each picture once as a GPU texture.
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace tolvane::scene {

// A decoded picture, RGBA8888, rows bottom-up as OpenGL expects them. Never changes after load.
struct Picture {
    QImage image;
    std::filesystem::path path; // canonical path of the file it came from
    std::uint64_t id = 0;       // unique per decoded picture, for GPU texture caches
    bool hasAlpha = false;      // some pixel is not fully opaque
};

enum class LoadStatus {
    Ok,
    NotFound,    // no such file
    Unreadable,  // the file exists but cannot be opened, or is larger than a picture may be
    Undecodable, // the file opens but is no picture we can read
};

// `bytes` decoded as a key's picture is decoded; a null image when they are no picture we can
// read. A picture about to be copied into a key set is looked at through here first.
QImage DecodePicture(const std::string& bytes);

// Loads `file` (a path as this system opens it: callers turn key-file paths with "\" into
// such paths first), or returns the picture already decoded for it. The cache key is the canonical
// path together with the file's size and modification time, so a file overwritten with a new
// picture is decoded again while objects that show the old one keep showing it.
std::shared_ptr<const Picture> LoadPicture(const std::filesystem::path& file, LoadStatus* status);

} // namespace tolvane::scene
