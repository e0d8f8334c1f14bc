/*
 * Keeps the list of samples and reads their files, letting samples read from the same unchanged
 * file share one byte buffer. Add(pathText) looks up the last sample appended for that path text
 * and passes its file identity to ReadFile, which then only looks at the file instead of reading
 * it. Add(SampleFile) either reuses that earlier sample's bytes or appends new ones, and records
 * the new sample and identity in lastAddedFrom_. AddOrReload instead swaps the bytes of an
 * existing sample. ReadFile touches no member, which lets SampleReadAhead call it on its own
 * thread.
 */
#include "platform/sound/SoundLibrary.h"

#include "platform/files/AsciiCase.h"
#include "platform/files/CaseMatchedPath.h"

#include "platform/files/KeySetFile.h"

#include <algorithm>
#include <system_error>

namespace tolvane::sound {

namespace {

// With std::filesystem on POSIX, "\" is an ordinary file name character, so it must become "/"
// before it can separate folders.
std::string SlashesForward(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

} // namespace

SoundLibrary::SoundLibrary() : resolver_(&SoundLibrary::ResolvePath) {}

std::string SoundLibrary::SampleName(std::string_view pathText) {
    // For example, "keys\\a/b.wav" gives "b.wav", "b.wav" gives itself, and a text ending in a
    // separator gives an empty name.
    const auto cut = pathText.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? pathText : pathText.substr(cut + 1));
}

bool SoundLibrary::SameName(std::string_view a, std::string_view b) {
    return SameIgnoringAsciiCase(a, b);
}

std::filesystem::path SoundLibrary::ResolvePath(const std::string& pathText) {
    const std::filesystem::path plain(SlashesForward(pathText));
    std::error_code ec;
    // A path that exists as written is used directly, so the per-component case matching runs only
    // for paths that are not found.
    if (pathText.empty() || std::filesystem::exists(plain, ec)) {
        return plain;
    }
    std::vector<std::string> parts;
    // relative_path drops the root ("/" or a drive), which is passed separately, so only the
    // components below it are matched.
    for (const auto& part : plain.relative_path())
        parts.push_back(part.string());
    return MatchPathCase(plain.root_path(), parts);
}

void SoundLibrary::SetPathResolver(PathResolver resolver) {
    // An empty function restores the default, so resolver_ is never empty when ReadFile calls it.
    resolver_ = resolver ? std::move(resolver) : PathResolver(&SoundLibrary::ResolvePath);
}

SampleFile SoundLibrary::ReadFile(const PathResolver& resolver, const std::string& pathText,
                                  const FileIdentity* unchangedIf) {
    SampleFile out;
    out.pathText = pathText;
    // An empty text gives CannotOpen with no reason and never reaches the resolver.
    if (pathText.empty())
        return out;
    const std::filesystem::path file = resolver(pathText);
    // If the look fails or the identity differs, this falls through to a full read. A match
    // returns Added with null data, and the caller must hold the bytes.
    if (unchangedIf) {
        const FileLook look = LookAtFile(file);
        if (look.status == FileReadStatus::Ok && look.identity == *unchangedIf) {
            out.status = AddStatus::Added;
            out.identity = look.identity;
            return out;
        }
    }
    // Directories, devices and pipes are not sound files (a device could also be endless); a
    // file beyond the sound limit is refused unread.
    const FileBytes read = ReadKeySetFile(file, KeySetFileKind::Sound);
    switch (read.status) {
    case FileReadStatus::Ok:
        break;
    case FileReadStatus::TooLarge:
        out.status = AddStatus::ReadFailed;
        // The limit is shown in whole MB, rounded down.
        out.why = "it is larger than " +
                  std::to_string(KeySetFileLimit(KeySetFileKind::Sound) / (1024 * 1024)) +
                  " MB, the most a sound file may hold";
        return out;
    // These give the default CannotOpen with an empty why.
    case FileReadStatus::Missing:
    case FileReadStatus::NotAFile:
    case FileReadStatus::Unreadable:
        return out;
    }
    out.status = AddStatus::Added;
    out.data = std::make_shared<SampleBytes>(read.bytes.begin(), read.bytes.end());
    out.identity = read.identity;
    return out;
}

AddResult SoundLibrary::Add(const std::string& pathText) {
    // Many keys name the same sound file: when it is still the file the last sample added
    // from that path text was read from, unchanged since, the new sample shares those bytes
    // (and with them the player's decoded buffer) without reading the file again.
    const auto last = lastAddedFrom_.find(pathText);
    // The shortcut is only offered when the earlier sample still has bytes to share.
    const bool holdsBytes = last != lastAddedFrom_.end() && samples_[last->second.id].data;
    return Add(ReadFile(resolver_, pathText, holdsBytes ? &last->second.identity : nullptr));
}

AddResult SoundLibrary::Add(SampleFile file) {
    // A failed read appends nothing, and the returned id means nothing.
    if (file.status != AddStatus::Added) {
        return {file.status, 0, std::move(file.why)};
    }
    const auto last = lastAddedFrom_.find(file.pathText);
    const std::shared_ptr<const SampleBytes>* earlier =
        last != lastAddedFrom_.end() ? &samples_[last->second.id].data : nullptr;
    if (!file.data) {
        // Add(pathText) asks ReadFile with this library's own identity, so it either returns bytes
        // or an identity that matches here, and never loops back to this point.
        if (!earlier || !*earlier || last->second.identity != file.identity) {
            return Add(file.pathText);
        }
        // Copies the name, path and data pointer. The recorded identity stays valid because the
        // file is unchanged.
        samples_.push_back(samples_[last->second.id]);
        last->second.id = samples_.size() - 1;
        return {AddStatus::Added, samples_.size() - 1, {}};
    }
    // A file written again with the same bytes still shares them.
    if (earlier && *earlier && **earlier == *file.data) {
        file.data = *earlier;
    }
    samples_.push_back(Sample{SampleName(file.pathText), file.pathText, std::move(file.data)});
    // The next Add of this path text compares against this sample and this read.
    lastAddedFrom_[file.pathText] = LastAdded{samples_.size() - 1, file.identity};
    return {AddStatus::Added, samples_.size() - 1, {}};
}

AddResult SoundLibrary::AddOrReload(const std::string& pathText) {
    // No resolving and case is kept: "a/b.wav" and "a\\b.wav" find the same sample, while
    // "A/b.wav" does not.
    const std::string key = SlashesForward(pathText);
    const auto same = std::find_if(samples_.begin(), samples_.end(),
                                   [&](const Sample& s) { return SlashesForward(s.path) == key; });
    if (same == samples_.end()) {
        return Add(pathText);
    }
    // No identity is passed, so the file is read in full even when unchanged. lastAddedFrom_ is
    // left as it was.
    SampleFile file = ReadFile(resolver_, pathText);
    if (file.status != AddStatus::Added) {
        return {file.status, 0, std::move(file.why)};
    }
    // The pointer is replaced, not the bytes. The old bytes live on while a SoundManager's decoded
    // entry still holds them.
    same->data = std::move(file.data);
    return {AddStatus::Added, static_cast<SampleId>(same - samples_.begin()), {}};
}

std::optional<SampleId> SoundLibrary::Find(std::string_view name) const {
    // Scans from id 0, so the earliest sample of a name wins.
    for (SampleId id = 0; id < samples_.size(); ++id) {
        if (SameName(samples_[id].name, name)) {
            return id;
        }
    }
    return std::nullopt;
}

} // namespace tolvane::sound
