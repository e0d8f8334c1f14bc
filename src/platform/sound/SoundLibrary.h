#pragma once
// The program's list of sound samples. A sample is the undecoded content of a sound file, named
// by the file's name without its folders. Names match without regard to (ASCII) case and need
// not be unique: a lookup gives the first sample of that name.
//
// Adding only reads the file; decoding waits until the sample is played (SoundManager). So a
// file that cannot be opened fails here, while a file that opens but holds no sound fails when
// played, and callers can tell the two apart.
#include "platform/files/KeySetFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tolvane::sound {

using SampleBytes = std::vector<unsigned char>;
using SampleId = std::size_t;

struct Sample {
    std::string name; // file name without folders, as given (case kept)
    std::string path; // the path text it was added from
    // Shared so that a player may keep decoded data keyed to it; replaced, never changed in
    // place, when the sample is reloaded.
    std::shared_ptr<const SampleBytes> data;
};

enum class AddStatus {
    Added,
    CannotOpen, // missing, not a regular file, no permission
    ReadFailed, // opened, but reading it failed or it is too large to hold
};

// A sound file as Add reads it, read beforehand (SampleReadAhead) for Add to take.
struct SampleFile {
    std::string pathText;
    AddStatus status = AddStatus::CannotOpen;
    std::string why;       // when status == ReadFailed: the reason, for the user
    FileIdentity identity; // when status == Added
    // Null when the file was found to be the one read before for the same path text, unchanged
    // since: Add shares the bytes it holds from that read.
    std::shared_ptr<const SampleBytes> data;
};

struct AddResult {
    AddStatus status = AddStatus::CannotOpen;
    SampleId id = 0; // valid when status == Added
    std::string why; // when status == ReadFailed: the reason, for the user
    bool Ok() const { return status == AddStatus::Added; }
};

class SoundLibrary {
public:
    // Turns the path text into the file to open. The default turns "\" into "/" and, when that
    // file does not exist, matches each component without regard to case.
    using PathResolver = std::function<std::filesystem::path(const std::string& pathText)>;

    SoundLibrary();

    // The text after the last "/" or "\" (the whole text when there is none).
    static std::string SampleName(std::string_view pathText);
    // ASCII case-insensitive equality of two sample names.
    static bool SameName(std::string_view a, std::string_view b);

    // Appends a sample read from the file; an earlier sample of the same name stays first. When
    // the last sample added from the same path text came from this very file, unchanged since
    // (same inode, size and times), the new sample shares that sample's data without reading
    // the file again; otherwise the file is read, and still shared when it holds the same bytes.
    AddResult Add(const std::string& pathText);
    // Add of a file read beforehand: the same result as Add(file.pathText) gives when the file
    // is still as it was read. (When the library holds no bytes to share where `file` says to,
    // it reads the file itself.)
    AddResult Add(SampleFile file);
    // Like Add, but when a sample was already added from the same path text (compared with "\"
    // and "/" alike, case kept), re-reads the file into that sample instead of appending
    // another one. Meant for requests that name a full path again and again: the library does
    // not grow, and the returned id plays exactly that file even when an earlier sample from
    // another folder has the same name. On failure the existing sample is left as it was.
    AddResult AddOrReload(const std::string& pathText);

    // The first sample of that name, without regard to case.
    std::optional<SampleId> Find(std::string_view name) const;
    std::size_t Count() const { return samples_.size(); }
    const Sample& At(SampleId id) const { return samples_.at(id); }

    void SetPathResolver(PathResolver resolver);
    const PathResolver& Resolver() const { return resolver_; }
    // The default resolver, usable on its own.
    static std::filesystem::path ResolvePath(const std::string& pathText);

    // Reads the file the path text names, as Add does; when `unchangedIf` is given and the file
    // still has that identity, only looks at it (one stat) and returns no bytes. Uses nothing of
    // a library, so any thread may call it.
    static SampleFile ReadFile(const PathResolver& resolver, const std::string& pathText,
                               const FileIdentity* unchangedIf = nullptr);

private:
    struct LastAdded {
        SampleId id = 0;
        FileIdentity identity; // of the file as it was read
    };

    std::vector<Sample> samples_;
    // The last sample Add appended for each path text.
    std::unordered_map<std::string, LastAdded> lastAddedFrom_;
    PathResolver resolver_;
};

} // namespace tolvane::sound
