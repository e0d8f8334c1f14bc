#include "platform/sound/SoundLibrary.h"

#include "platform/files/AsciiCase.h"
#include "platform/files/CaseMatchedPath.h"

#include "platform/files/KeySetFile.h"

#include <algorithm>
#include <system_error>

namespace tolvane::sound {

namespace {

std::string SlashesForward(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

} // namespace

SoundLibrary::SoundLibrary() : resolver_(&SoundLibrary::ResolvePath) {}

std::string SoundLibrary::SampleName(std::string_view pathText) {
    const auto cut = pathText.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? pathText : pathText.substr(cut + 1));
}

bool SoundLibrary::SameName(std::string_view a, std::string_view b) {
    return SameIgnoringAsciiCase(a, b);
}

std::filesystem::path SoundLibrary::ResolvePath(const std::string& pathText) {
    const std::filesystem::path plain(SlashesForward(pathText));
    std::error_code ec;
    if (pathText.empty() || std::filesystem::exists(plain, ec)) {
        return plain;
    }
    std::vector<std::string> parts;
    for (const auto& part : plain.relative_path())
        parts.push_back(part.string());
    return MatchPathCase(plain.root_path(), parts);
}

void SoundLibrary::SetPathResolver(PathResolver resolver) {
    resolver_ = resolver ? std::move(resolver) : PathResolver(&SoundLibrary::ResolvePath);
}

AddStatus SoundLibrary::Read(const std::filesystem::path& file,
                             std::shared_ptr<const SampleBytes>& out,
                             FileIdentity* identity) const {
    // Directories, devices and pipes are not sound files (a device could also be endless); a
    // file beyond the sound limit is refused unread.
    const FileBytes read = ReadKeySetFile(file, KeySetFileKind::Sound);
    switch (read.status) {
    case FileReadStatus::Ok:
        break;
    case FileReadStatus::TooLarge:
        return AddStatus::ReadFailed;
    case FileReadStatus::Missing:
    case FileReadStatus::NotAFile:
    case FileReadStatus::Unreadable:
        return AddStatus::CannotOpen;
    }
    out = std::make_shared<SampleBytes>(read.bytes.begin(), read.bytes.end());
    if (identity) {
        *identity = read.identity;
    }
    return AddStatus::Added;
}

AddResult SoundLibrary::Add(const std::string& pathText) {
    if (pathText.empty()) {
        return {AddStatus::CannotOpen, 0};
    }
    const std::filesystem::path file = resolver_(pathText);
    // Many keys name the same sound file: when it is still the file the last sample added
    // from that path text was read from, unchanged since, the new sample shares those bytes
    // (and with them the player's decoded buffer) without reading the file again.
    const auto last = lastAddedFrom_.find(pathText);
    if (last != lastAddedFrom_.end() && samples_[last->second.id].data) {
        const FileLook look = LookAtFile(file);
        if (look.status == FileReadStatus::Ok && look.identity == last->second.identity) {
            samples_.push_back(samples_[last->second.id]);
            last->second.id = samples_.size() - 1;
            return {AddStatus::Added, samples_.size() - 1};
        }
    }
    std::shared_ptr<const SampleBytes> data;
    FileIdentity identity;
    const AddStatus status = Read(file, data, &identity);
    if (status != AddStatus::Added) {
        return {status, 0};
    }
    // A file written again with the same bytes still shares them.
    if (last != lastAddedFrom_.end()) {
        const std::shared_ptr<const SampleBytes>& earlier = samples_[last->second.id].data;
        if (earlier && *earlier == *data)
            data = earlier;
    }
    samples_.push_back(Sample{SampleName(pathText), pathText, std::move(data)});
    lastAddedFrom_[pathText] = LastAdded{samples_.size() - 1, identity};
    return {AddStatus::Added, samples_.size() - 1};
}

AddResult SoundLibrary::AddOrReload(const std::string& pathText) {
    const std::string key = SlashesForward(pathText);
    const auto same = std::find_if(samples_.begin(), samples_.end(),
                                   [&](const Sample& s) { return SlashesForward(s.path) == key; });
    if (same == samples_.end()) {
        return Add(pathText);
    }
    std::shared_ptr<const SampleBytes> data;
    const AddStatus status =
        pathText.empty() ? AddStatus::CannotOpen : Read(resolver_(pathText), data);
    if (status != AddStatus::Added) {
        return {status, 0};
    }
    same->data = std::move(data);
    return {AddStatus::Added, static_cast<SampleId>(same - samples_.begin())};
}

std::optional<SampleId> SoundLibrary::Find(std::string_view name) const {
    for (SampleId id = 0; id < samples_.size(); ++id) {
        if (SameName(samples_[id].name, name)) {
            return id;
        }
    }
    return std::nullopt;
}

} // namespace tolvane::sound
