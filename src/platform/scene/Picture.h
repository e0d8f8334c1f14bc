#pragma once
// Decoded picture files, shared: a file is decoded once and every material that shows it holds
// the same immutable picture. The viewer uploads each picture once as a GPU texture.
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace tolvane::scene {

// A decoded picture, RGBA8888, rows bottom-up as OpenGL expects them. What it shows never
// changes after load. Once the view has its GPU copy, the decoded pixels may be let go
// (ReleasePixels); a view that needs them again (its GL context was lost) reads the file again.
// Used on the GUI thread only.
struct Picture {
    std::filesystem::path path; // the file it came from, as an absolute path
    std::uint64_t id = 0;       // unique per decoded picture, for GPU texture caches
    bool hasAlpha = false;      // some pixel is not fully opaque
    QSize size;                 // in pixels

    // The pixels: kept since load, or decoded from `path` again after ReleasePixels. A file
    // that is gone or no longer a picture of this size gives a fully transparent picture of
    // the size, so that the material's own colour shows.
    QImage Pixels() const;
    // Lets go of the decoded pixels (the view calls it once every GPU copy exists).
    void ReleasePixels() const { pixels_ = QImage(); }
    bool HoldsPixels() const { return !pixels_.isNull(); }

    mutable QImage pixels_; // set by LoadPicture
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
// such paths first), or returns the picture already decoded for it. The cache key is the file's
// identity (device, inode, size and times, from one stat), so two names of one file share a
// picture, and a file overwritten with a new picture is decoded again while objects that show
// the old one keep showing it.
std::shared_ptr<const Picture> LoadPicture(const std::filesystem::path& file, LoadStatus* status);

} // namespace tolvane::scene
