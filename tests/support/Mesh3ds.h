/*
 * Builds the file as nested chunks, each a 2-byte id, a 4-byte length that counts those 6 header
 * bytes, then its payload. A child is appended to its parent as already-finished bytes, so every
 * parent's length covers its children without any later patching. Write fills the point, mapping
 * and face-list chunks, nests them in a mesh, an object, an editor and a main chunk, and writes
 * the main chunk's bytes in one go.
 */
#pragma once
// Writes a minimal binary 3DS file: one object with one triangle mesh (vertices, texture
// coordinates, faces), so that tests need no mesh asset from elsewhere.
#include <QVector2D>
#include <QVector3D>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_3ds {

class Chunk {
public:
    explicit Chunk(std::uint16_t id) : id_(id) {}
    // Copies the raw bytes of `v` in the host's size and byte order, so callers cast to the exact
    // field width first (uint16_t counts, float coordinates, uint8_t colour channels).
    template <typename T> Chunk& Put(T v) {
        const auto* p = reinterpret_cast<const char*>(&v);
        data_.insert(data_.end(), p, p + sizeof(T));
        return *this;
    }
    Chunk& Text(const std::string& s) {
        data_.insert(data_.end(), s.begin(), s.end());
        data_.push_back('\0');
        return *this;
    }
    Chunk& Add(const Chunk& child) {
        const auto bytes = child.Bytes();
        data_.insert(data_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // Prefixes the header to a copy of the payload. For example, Chunk(0x3D3E) holding one
    // uint32_t has 4 payload bytes, so its length field reads 10.
    std::vector<char> Bytes() const {
        Chunk out(0);
        out.Put(id_).Put(static_cast<std::uint32_t>(data_.size() + 6));
        out.data_.insert(out.data_.end(), data_.begin(), data_.end());
        return out.data_;
    }

private:
    std::uint16_t id_;
    std::vector<char> data_;
};

// With a non-empty `texture`, the faces get a material of that colour whose texture map names
// that file.
inline void Write(const std::filesystem::path& file, const std::vector<QVector3D>& vertices,
                  const std::vector<QVector2D>& uvs,
                  const std::vector<std::array<std::uint16_t, 3>>& faces,
                  const std::string& texture = {}, std::array<std::uint8_t, 3> rgb = {0, 0, 0}) {
    Chunk points(0x4110), mapping(0x4140), faceList(0x4120);
    points.Put(static_cast<std::uint16_t>(vertices.size()));
    for (const auto& v : vertices)
        points.Put(v.x()).Put(v.y()).Put(v.z());
    mapping.Put(static_cast<std::uint16_t>(uvs.size()));
    for (const auto& uv : uvs)
        mapping.Put(uv.x()).Put(uv.y());
    faceList.Put(static_cast<std::uint16_t>(faces.size()));
    for (const auto& f : faces)
        faceList.Put(f[0]).Put(f[1]).Put(f[2]).Put(static_cast<std::uint16_t>(7));
    // The face chunk lists every face under the material named "paint", the same name the material
    // chunk below declares, which ties the faces to that colour and texture.
    if (!texture.empty()) {
        Chunk used(0x4130);
        used.Text("paint").Put(static_cast<std::uint16_t>(faces.size()));
        for (std::uint16_t i = 0; i < faces.size(); ++i)
            used.Put(i);
        faceList.Add(used);
    }
    Chunk mesh(0x4100);
    mesh.Add(points).Add(mapping).Add(faceList);
    Chunk object(0x4000);
    object.Text("square").Add(mesh);
    Chunk editor(0x3D3D);
    editor.Add(Chunk(0x3D3E).Put(static_cast<std::uint32_t>(3)));
    // The material goes into the editor chunk before the object, and only when a texture file is
    // given.
    if (!texture.empty()) {
        Chunk material(0xAFFF);
        material.Add(Chunk(0xA000).Text("paint"));
        material.Add(Chunk(0xA020).Add(Chunk(0x0011).Put(rgb[0]).Put(rgb[1]).Put(rgb[2])));
        material.Add(Chunk(0xA200).Add(Chunk(0xA300).Text(texture)));
        editor.Add(material);
    }
    editor.Add(object);
    Chunk main(0x4D4D);
    main.Add(Chunk(0x0002).Put(static_cast<std::uint32_t>(3))).Add(editor);
    const auto bytes = main.Bytes();
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
}

// A unit square in the file's XY plane, facing +Z.
inline void WriteSquare(const std::filesystem::path& file, const std::string& texture = {},
                        std::array<std::uint8_t, 3> rgb = {0, 0, 0}) {
    Write(file, {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}},
          {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2}, {0, 2, 3}}, texture, rgb);
}

} // namespace testing_3ds
