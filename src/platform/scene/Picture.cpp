#include "platform/scene/Picture.h"

#include "platform/files/KeySetFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <map>

namespace tolvane::scene {
namespace {

std::map<FileIdentity, std::weak_ptr<const Picture>>& Cache() {
    static std::map<FileIdentity, std::weak_ptr<const Picture>> cache;
    return cache;
}

std::uint64_t NextId() {
    static std::uint64_t next = 0;
    return ++next;
}

// The picture in `bytes`, RGBA8888 with its rows bottom-up, or a null image.
QImage Decode(const std::string& bytes, bool* hadAlphaChannel) {
    const QImage image = DecodePicture(bytes);
    if (image.isNull())
        return {};
    if (hadAlphaChannel)
        *hadAlphaChannel = image.hasAlphaChannel();
    return image.convertToFormat(QImage::Format_RGBA8888).mirrored();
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
    // One stat decides whether the picture decoded before still holds: thousands of keys show
    // a few dozen pictures, and a key set's start would otherwise spend its time on paths.
    const FileLook look = LookAtFile(file);
    if (look.status != FileReadStatus::Ok) {
        st = LoadStatus::NotFound; // no regular file that can be seen there
        return nullptr;
    }
    auto& cache = Cache();
    if (auto it = cache.find(look.identity); it != cache.end()) {
        if (auto picture = it->second.lock()) {
            st = LoadStatus::Ok;
            return picture;
        }
    }
    // Read by the path's own bytes and decoded from memory: a file name is bytes (a key file's
    // "caf\xe9.png" names byte E9 on disk), and a detour through QString would decode it as
    // UTF-8 and look for another name. Read whole with the picture limit: a picture of
    // gigabytes, or a link swapped for a pipe meanwhile, must not hold the program.
    const FileBytes data = ReadKeySetFile(file, KeySetFileKind::Picture);
    if (!data.ok()) {
        st = data.status == FileReadStatus::Missing || data.status == FileReadStatus::NotAFile
                 ? LoadStatus::NotFound
                 : LoadStatus::Unreadable;
        return nullptr;
    }
    bool alphaChannel = false;
    QImage image = Decode(data.bytes, &alphaChannel);
    if (image.isNull()) {
        st = LoadStatus::Undecodable;
        return nullptr;
    }
    auto picture = std::make_shared<Picture>();
    picture->pixels_ = std::move(image);
    picture->size = picture->pixels_.size();
    std::error_code ec;
    picture->path = std::filesystem::absolute(file, ec);
    picture->id = NextId();
    if (alphaChannel) {
        const QImage& rgba = picture->pixels_;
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
    // Keyed by the file as it was read, which a swap between the stat and the read may have
    // changed: the next load then reads again.
    cache[data.identity] = picture;
    st = LoadStatus::Ok;
    return picture;
}

QImage Picture::Pixels() const {
    if (!pixels_.isNull())
        return pixels_;
    const FileBytes data = ReadKeySetFile(path, KeySetFileKind::Picture);
    QImage again = data.ok() ? Decode(data.bytes, nullptr) : QImage();
    if (again.size() == size)
        return again;
    QImage clear(size.isEmpty() ? QSize(1, 1) : size, QImage::Format_RGBA8888);
    clear.fill(Qt::transparent);
    return clear;
}

} // namespace tolvane::scene
