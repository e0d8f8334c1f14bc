#include "platform/scene/Picture.h"

#include "platform/files/KeySetFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <map>
#include <tuple>

namespace tolvane::scene {
namespace {

using CacheKey = std::tuple<std::string, std::uintmax_t, std::int64_t>;

std::map<CacheKey, std::weak_ptr<const Picture>>& Cache() {
    static std::map<CacheKey, std::weak_ptr<const Picture>> cache;
    return cache;
}

std::uint64_t NextId() {
    static std::uint64_t next = 0;
    return ++next;
}

} // namespace

QImage DecodePicture(const std::string& data) {
    QByteArray bytes = QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.read();
}

std::shared_ptr<const Picture> LoadPicture(const std::filesystem::path& file, LoadStatus* status) {
    LoadStatus dummy;
    LoadStatus& st = status ? *status : dummy;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        st = LoadStatus::NotFound;
        return nullptr;
    }
    const auto canonical = std::filesystem::canonical(file, ec);
    const auto size = std::filesystem::file_size(file, ec);
    const auto mtime = std::filesystem::last_write_time(file, ec).time_since_epoch().count();
    if (ec) {
        st = LoadStatus::Unreadable;
        return nullptr;
    }
    CacheKey key{canonical.string(), size, static_cast<std::int64_t>(mtime)};
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) {
        if (auto picture = it->second.lock()) {
            st = LoadStatus::Ok;
            return picture;
        }
    }
    // Read by the path's own bytes and decoded from memory: a file name is bytes (a key file's
    // "caf\xe9.png" names byte E9 on disk), and a detour through QString would decode it as
    // UTF-8 and look for another name. Read whole with the picture limit: a picture of
    // gigabytes, or a link swapped for a pipe meanwhile, must not hold the program.
    const FileBytes data = ReadKeySetFile(canonical, KeySetFileKind::Picture);
    if (!data.ok()) {
        st = data.status == FileReadStatus::Missing || data.status == FileReadStatus::NotAFile
                 ? LoadStatus::NotFound
                 : LoadStatus::Unreadable;
        return nullptr;
    }
    QImage image = DecodePicture(data.bytes);
    if (image.isNull()) {
        st = LoadStatus::Undecodable;
        return nullptr;
    }
    auto picture = std::make_shared<Picture>();
    picture->image = image.convertToFormat(QImage::Format_RGBA8888).mirrored();
    picture->path = canonical;
    picture->id = NextId();
    if (image.hasAlphaChannel()) {
        const QImage& rgba = picture->image;
        for (int y = 0; y < rgba.height() && !picture->hasAlpha; ++y) {
            const uchar* row = rgba.constScanLine(y);
            for (int x = 0; x < rgba.width(); ++x)
                if (row[4 * x + 3] != 255) {
                    picture->hasAlpha = true;
                    break;
                }
        }
    }
    // Drop entries whose pictures nobody shows any more, so the map cannot grow without bound.
    std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
    cache[key] = picture;
    st = LoadStatus::Ok;
    return picture;
}

} // namespace tolvane::scene
