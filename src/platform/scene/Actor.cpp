/*
 * Loads a mesh file into an Actor, reusing an already loaded MeshData while a cache entry for the
 * same canonical path, size and modification time still lives. On a cache miss it reads the bytes
 * under the mesh size limit, hands them to Assimp with triangulation only, and turns each material
 * into a SubMesh template holding its diffuse colour and a texture found case-insensitively beside
 * the file. AddNode then walks the node tree depth-first, baking each node's accumulated transform
 * into positions and normals. Bounds are taken over all positions before the mesh is cached by
 * weak pointer and set on the actor; every failure returns before SetMesh, so the old mesh stays.
 */
#include "platform/scene/Actor.h"

#include "platform/files/AsciiCase.h"

#include "platform/files/KeySetFile.h"

#include <assimp/Importer.hpp>
#include <assimp/MemoryIOWrapper.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <tuple>

namespace tolvane::scene {
namespace {

// Finds `name` (which may carry Windows folders) in `folder`, ignoring letter case.
std::filesystem::path FindTexture(const std::filesystem::path& folder, std::string name) {
    // Backslashes become slashes so that filename() drops Windows folders here too:
    // "maps\\Wood.BMP" gives the base "Wood.BMP".
    for (char& c : name)
        if (c == '\\')
            c = '/';
    const std::string base = std::filesystem::path(name).filename().string();
    // A name that ends in a separator has no file name, and the empty path means not found.
    if (base.empty())
        return {};
    std::error_code ec;
    // The exact name is tried first, which skips the folder scan in the common case; an error
    // reads as "not a file".
    if (std::filesystem::is_regular_file(folder / base, ec))
        return folder / base;
    const std::string wanted = AsciiLower(base);
    // Otherwise each regular file is compared in lower case and the first match in directory order
    // wins; with `ec`, an unreadable folder iterates nothing and gives the empty path.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && AsciiLower(entry.path().filename().string()) == wanted)
            return entry.path();
    return {};
}

// Appends one SubMesh for each mesh of `node` and its descendants, copied from its material's
// template (a default SubMesh when the index has none) and filled with unshared vertices in object
// space.
void AddNode(const aiScene* sc, const aiNode* node, const aiMatrix4x4& parent,
             std::vector<SubMesh>& parts, const std::vector<SubMesh>& templates, bool root) {
    // The root's transformation is the importer's own and not part of the file's geometry.
    const aiMatrix4x4 m = root ? parent : parent * node->mTransformation;
    // Normals go through the inverse transpose of the upper 3x3, so non-uniform scaling keeps them
    // perpendicular to their surfaces.
    aiMatrix3x3 nm(m);
    nm.Inverse().Transpose();
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
        const aiMesh* mesh = sc->mMeshes[node->mMeshes[i]];
        SubMesh part =
            mesh->mMaterialIndex < templates.size() ? templates[mesh->mMaterialIndex] : SubMesh{};
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            // Triangulation leaves points and lines as they are; faces of one or two indices are
            // skipped.
            if (face.mNumIndices != 3)
                continue;
            QVector3D p[3];
            for (int k = 0; k < 3; ++k) {
                const unsigned v = face.mIndices[k];
                const aiVector3D pos = m * mesh->mVertices[v];
                p[k] = QVector3D(pos.x, pos.y, pos.z);
                // Each corner is stored as its own vertex, so positions, uvs and normals each grow
                // by three per kept triangle and stay the same length.
                part.positions.push_back(p[k]);
                if (mesh->HasTextureCoords(0))
                    part.uvs.emplace_back(mesh->mTextureCoords[0][v].x,
                                          mesh->mTextureCoords[0][v].y);
                else
                    part.uvs.emplace_back(0, 0);
            }
            // The winding-order face normal stands in where the file has no normals or one
            // transforms to zero length; a degenerate triangle gives the null vector.
            const QVector3D flat = QVector3D::crossProduct(p[1] - p[0], p[2] - p[0]).normalized();
            for (int k = 0; k < 3; ++k) {
                if (mesh->HasNormals()) {
                    aiVector3D n = nm * mesh->mNormals[face.mIndices[k]];
                    QVector3D qn(n.x, n.y, n.z);
                    part.normals.push_back(qn.lengthSquared() > 0 ? qn.normalized() : flat);
                } else {
                    part.normals.push_back(flat);
                }
            }
        }
        // A mesh whose faces were all skipped adds no part, so no part is ever empty.
        if (!part.positions.empty())
            parts.push_back(std::move(part));
    }
    // Children get the accumulated matrix, so a leaf's vertices carry every transform from the
    // root down, parent times child.
    for (unsigned c = 0; c < node->mNumChildren; ++c)
        AddNode(sc, node->mChildren[c], m, parts, templates, false);
}

// Meshes already loaded, by canonical path, size and modification time: keys that show the
// same file share one mesh (and the viewer one set of GPU buffers).
using MeshKey = std::tuple<std::string, std::uintmax_t, std::int64_t>;
// Entries are weak, so the cache never keeps a mesh alive; a lapsed entry is pruned only when a
// new mesh is stored.
std::map<MeshKey, std::weak_ptr<const MeshData>>& MeshCache() {
    static std::map<MeshKey, std::weak_ptr<const MeshData>> cache;
    return cache;
}

} // namespace

bool Actor::LoadFromFile(const std::filesystem::path& file, std::string* error) {
    // Every failure returns through this, writing the reason only when the caller asked for one.
    auto fail = [error](std::string why) {
        if (error)
            *error = std::move(why);
        return false;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return fail("no such file: " + file.string());
    // A changed size or modification time makes a new key, so an edited file is loaded afresh
    // instead of coming from the cache.
    const MeshKey cacheKey{
        std::filesystem::canonical(file, ec).string(), std::filesystem::file_size(file, ec),
        static_cast<std::int64_t>(
            std::filesystem::last_write_time(file, ec).time_since_epoch().count())};
    // The cache is consulted only when `ec` reports no error, and a lapsed weak pointer falls
    // through to a fresh load.
    if (!ec)
        if (auto it = MeshCache().find(cacheKey); it != MeshCache().end())
            if (auto shared = it->second.lock()) {
                SetMesh(std::move(shared));
                return true;
            }
    // Read whole with the mesh limit, so that no pipe, device or giant file reaches the importer.
    const FileBytes bytes = ReadKeySetFile(file, KeySetFileKind::Mesh);
    if (!bytes.ok())
        return fail(bytes.why);
    Assimp::Importer importer;
    // Triangles only: no axis change, no flipping, the file's coordinates as they are. The
    // extension tells the importer the format, as a file name would.
    const std::string hint = AsciiLower(
        file.extension().string().substr(std::min<size_t>(1, file.extension().string().size())));
    // For "Boat.3DS" the hint is "3ds"; substr(min(1, size)) drops the dot and gives an empty hint
    // when there is no extension.
    const aiScene* sc = importer.ReadFileFromMemory(bytes.bytes.data(), bytes.bytes.size(),
                                                    aiProcess_Triangulate, hint.c_str());
    if (!sc || !sc->mRootNode || (sc->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) {
        // The importer names the bytes it was given by a made-up file name: name the file.
        std::string why = importer.GetErrorString();
        // Each occurrence of the importer's placeholder name, with a following dot and
        // alphanumeric extension, is replaced by the file's path; the search resumes past the
        // inserted path, so it never rescans it.
        const std::string madeUp = AI_MEMORYIO_MAGIC_FILENAME;
        for (size_t at = why.find(madeUp); at != std::string::npos;
             at = why.find(madeUp, at + file.string().size())) {
            size_t end = at + madeUp.size();
            if (end < why.size() && why[end] == '.') // and the extension given as the hint
                for (++end; end < why.size() && std::isalnum(static_cast<unsigned char>(why[end]));)
                    ++end;
            why.replace(at, end - at, file.string());
        }
        // A message that still does not name the file is prefixed with its path.
        if (why.find(file.string()) == std::string::npos)
            why = file.string() + ": " + why;
        return fail(why);
    }
    // One template per material index, so AddNode's copy gives each part its material's colour and
    // texture.
    std::vector<SubMesh> templates(sc->mNumMaterials);
    const auto folder =
        file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    for (unsigned i = 0; i < sc->mNumMaterials; ++i) {
        const aiMaterial* mat = sc->mMaterials[i];
        aiColor4D c;
        if (mat->Get(AI_MATKEY_COLOR_DIFFUSE, c) == AI_SUCCESS)
            templates[i].diffuse = QColor::fromRgbF(c.r, c.g, c.b, 1.0f);
        aiString tex;
        if (mat->GetTexture(aiTextureType_DIFFUSE, 0, &tex) == AI_SUCCESS) {
            auto path = FindTexture(folder, tex.C_Str());
            if (!path.empty())
                templates[i].texture = LoadPicture(path, nullptr);
        }
    }
    auto mesh = std::make_shared<MeshData>();
    AddNode(sc, sc->mRootNode, aiMatrix4x4(), mesh->parts, templates, true);
    // Reached when every face had other than three indices or no node refers to a mesh.
    if (mesh->parts.empty())
        return fail("no triangles in " + file.string());
    // Bounds are seeded from the first position, so the origin is not included unless a vertex
    // lies there.
    bool first = true;
    for (const auto& part : mesh->parts)
        for (const auto& p : part.positions) {
            if (first) {
                mesh->boundsMin = mesh->boundsMax = p;
                first = false;
            }
            mesh->boundsMin = QVector3D(std::min(mesh->boundsMin.x(), p.x()),
                                        std::min(mesh->boundsMin.y(), p.y()),
                                        std::min(mesh->boundsMin.z(), p.z()));
            mesh->boundsMax = QVector3D(std::max(mesh->boundsMax.x(), p.x()),
                                        std::max(mesh->boundsMax.y(), p.y()),
                                        std::max(mesh->boundsMax.z(), p.z()));
        }
    if (!ec) {
        // Pruning before inserting keeps dead entries from piling up; assignment also replaces a
        // lapsed entry with the same key.
        std::erase_if(MeshCache(), [](const auto& entry) { return entry.second.expired(); });
        MeshCache()[cacheKey] = mesh;
    }
    SetMesh(std::move(mesh));
    return true;
}

} // namespace tolvane::scene
