/*
 * Writes media files. WritePng and WriteWav hand a QImage or synthesised samples to Qt or
 * libsndfile, and PyramidMesh and StarMesh build Mesh data. Write3ds serialises a Mesh through
 * Bytes as nested chunks, each built innermost first so that its length is known before it is
 * written. Each writer creates the parent folders with makeParent before it opens its file.
 */
#include "AssetFiles.h"

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <numbers>
#include <random>
#include <system_error>

namespace tolvane::assets {
namespace fs = std::filesystem;

namespace {

// With no parent path the error code stays clear and this returns true; folders that already exist
// are no error.
bool makeParent(const fs::path& file) {
    std::error_code ec;
    if (file.has_parent_path())
        fs::create_directories(file.parent_path(), ec);
    return !ec;
}

// Little-endian byte sink for the 3DS chunks.
class Bytes {
public:
    // Lowest byte first, whatever the host's byte order: 0x1234 appends 0x34, then 0x12.
    void u16(uint16_t v) {
        data_.push_back(static_cast<char>(v & 0xff));
        data_.push_back(static_cast<char>(v >> 8));
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v & 0xffff));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void f32(float f) {
        uint32_t v;
        static_assert(sizeof v == sizeof f);
        std::memcpy(&v, &f, sizeof v);
        u32(v);
    }
    void text(const std::string& s) {
        data_.insert(data_.end(), s.begin(), s.end());
        data_.push_back('\0');
    }
    // A chunk: id, then its length including the six header bytes, then its content.
    void chunk(uint16_t id, const Bytes& content) {
        u16(id);
        // The six header bytes are two for the id and four for the length, so 266 bytes of content
        // record a length of 272.
        u32(static_cast<uint32_t>(content.data_.size() + 6));
        data_.insert(data_.end(), content.data_.begin(), content.data_.end());
    }
    const std::vector<char>& data() const { return data_; }

private:
    std::vector<char> data_;
};

} // namespace

bool WritePng(const fs::path& file, const QImage& image) {
    if (!makeParent(file))
        return false;
    return image.save(QString::fromStdString(file.string()), "PNG");
}

QImage SolidImage(const QColor& colour, int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

bool WriteWav(const fs::path& file, const std::vector<Note>& notes, int sampleRate, double noise) {
    if (!makeParent(file))
        return false;
    std::vector<short> samples;
    // A fixed seed makes every run of the same build write the same noise.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> white(-1.0, 1.0);
    for (const Note& n : notes) {
        // Samples per note, at least one: 160 ms at 22050 Hz gives 160*22050/1000 = 3528.
        const int count = std::max(1, n.ms * sampleRate / 1000);
        const int attack = std::max(1, sampleRate / 200); // 5 ms: no click at the start
        for (int i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / sampleRate;
            // A linear rise over the attack, times exp(-4 i / count), which falls to e^-4 (about
            // 0.018) by the note's end.
            double env = std::min(1.0, static_cast<double>(i) / attack) *
                         std::exp(-4.0 * i / static_cast<double>(count));
            double v = n.frequency > 0 ? std::sin(2 * std::numbers::pi * n.frequency * t) : 0.0;
            // noise 0 gives the pure tone and 1 gives pure noise; a rest (frequency 0) with noise
            // 1 is noise alone.
            v = (1.0 - noise) * v + noise * white(rng);
            // With loudness within 0..1, and envelope and v within -1..1, the scaled value stays
            // in the range of short.
            samples.push_back(static_cast<short>(std::lround(32767.0 * n.loudness * env * v)));
        }
    }
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!out)
        return false;
    const sf_count_t written =
        sf_write_short(out, samples.data(), static_cast<sf_count_t>(samples.size()));
    return sf_close(out) == 0 && written == static_cast<sf_count_t>(samples.size());
}

Mesh PyramidMesh() {
    Mesh m;
    // Base corners 0 to 3 lie at y -1 and apex 4 at y 1; the apex maps to the texture's centre.
    m.vertices = {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}, {0, 1, 0}};
    m.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 0.5f}};
    // Counter-clockwise seen from outside.
    m.faces = {{0, 1, 2}, {0, 2, 3}, {0, 4, 1}, {1, 4, 2}, {2, 4, 3}, {3, 4, 0}};
    return m;
}

Mesh StarMesh(float innerRadius, float depth) {
    Mesh m;
    const float half = depth / 2;
    // Front ring first, then back, each as a centre and 10 rim points: 0 is the front centre,
    // 1..10 the front rim, 11 the back centre and 12..21 the back rim.
    for (float z : {half, -half}) {
        m.vertices.push_back({0, 0, z});
        m.uvs.push_back({0.5f, 0.5f});
        for (int i = 0; i < 10; ++i) {
            // Starting at pi/2 puts the first outer point on +Y. Even i are outer points at radius
            // 1 and odd i are inner points, 36 degrees apart.
            const double a = std::numbers::pi / 2 + i * std::numbers::pi / 5;
            const float r = i % 2 == 0 ? 1.0f : innerRadius;
            const float x = static_cast<float>(r * std::cos(a));
            const float y = static_cast<float>(r * std::sin(a));
            m.vertices.push_back({x, y, z});
            m.uvs.push_back({(x + 1) / 2, (y + 1) / 2});
        }
    }
    // i % 10 wraps the ring, so f(10) is 1 again and the last triangle closes on the first rim
    // point.
    auto f = [](int i) { return static_cast<uint16_t>(1 + i % 10); };
    auto b = [](int i) { return static_cast<uint16_t>(12 + i % 10); };
    // Each step adds a front triangle, a back triangle in reverse order, and two triangles that
    // join the rims: 40 faces in all.
    for (int i = 0; i < 10; ++i) {
        m.faces.push_back({0, f(i), f(i + 1)});    // front, facing +Z
        m.faces.push_back({11, b(i + 1), b(i)});   // back, facing -Z
        m.faces.push_back({f(i), b(i), f(i + 1)}); // side, facing out
        m.faces.push_back({f(i + 1), b(i), b(i + 1)});
    }
    return m;
}

bool Write3ds(const fs::path& file, const Mesh& mesh, const std::string& objectName) {
    // Counts and indices are written as 16-bit values, so larger meshes are refused before any
    // folder or file is made.
    if (mesh.vertices.size() > 0xffff || mesh.faces.size() > 0xffff)
        return false;
    if (!makeParent(file))
        return false;
    Bytes vertices;
    vertices.u16(static_cast<uint16_t>(mesh.vertices.size()));
    for (const auto& v : mesh.vertices)
        for (float c : v)
            vertices.f32(c);
    Bytes faces;
    faces.u16(static_cast<uint16_t>(mesh.faces.size()));
    for (const auto& f : mesh.faces) {
        for (uint16_t i : f)
            faces.u16(i);
        faces.u16(0x7); // edge visibility flags: all edges drawn
    }
    Bytes triMesh;
    triMesh.chunk(0x4110, vertices);
    // Texture coordinates are written only when there is exactly one per vertex.
    if (mesh.uvs.size() == mesh.vertices.size()) {
        Bytes uvs;
        uvs.u16(static_cast<uint16_t>(mesh.uvs.size()));
        for (const auto& uv : mesh.uvs)
            for (float c : uv)
                uvs.f32(c);
        triMesh.chunk(0x4140, uvs);
    }
    triMesh.chunk(0x4120, faces);
    // Built innermost first, since each chunk needs its content's size: the mesh goes into the
    // named object, then into editor, main and all.
    Bytes object;
    object.text(objectName);
    object.chunk(0x4100, triMesh);
    Bytes meshVersion;
    meshVersion.u32(3);
    Bytes scale;
    scale.f32(1.0f);
    Bytes editor;
    editor.chunk(0x3D3E, meshVersion);
    editor.chunk(0x0100, scale);
    editor.chunk(0x4000, object);
    Bytes version;
    version.u32(3);
    Bytes main;
    main.chunk(0x0002, version);
    main.chunk(0x3D3D, editor);
    Bytes all;
    all.chunk(0x4D4D, main);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(all.data().data(), static_cast<std::streamsize>(all.data().size()));
    // If the file failed to open, write and flush fail too, so this returns false.
    return static_cast<bool>(out.flush());
}

} // namespace tolvane::assets
