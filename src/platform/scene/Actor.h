#pragma once
// A mesh object loaded from a 3DS file through Assimp, kept in the file's own axes.
#include "platform/scene/Object.h"

#include <QVector2D>

namespace tolvane::scene {

enum class PolygonMode { Fill, Lines, Points };

// Triangles of one material of a mesh, in the mesh's object space.
struct SubMesh {
    std::vector<QVector3D> positions; // three per triangle
    std::vector<QVector3D> normals;   // one per position
    std::vector<QVector2D> uvs;       // one per position (0,0 when the file has none)
    QColor diffuse{204, 204, 204, 255};
    std::shared_ptr<const Picture> texture; // the mesh material's picture, if found
};

struct MeshData {
    std::vector<SubMesh> parts;
    QVector3D boundsMin, boundsMax;
};

class Actor : public Object {
public:
    Actor() : Object(ObjectKind::Actor) {}

    PolygonMode Mode() const { return mode_; }
    void SetMode(PolygonMode m) { mode_ = m, Changed(); }
    // With mesh materials on, each part is drawn in its own diffuse colour and, when the file
    // names a texture that is found, with that texture; parts without one show the object's
    // material texture.
    bool UseMeshMaterials() const { return useMeshMaterials_; }
    void SetUseMeshMaterials(bool u) { useMeshMaterials_ = u, Changed(); }

    // Loads `file`; texture names inside it are looked up in the file's folder without regard
    // to case. On failure the old mesh stays and `error` (if given) says why.
    bool LoadFromFile(const std::filesystem::path& file, std::string* error = nullptr);
    const std::shared_ptr<const MeshData>& Mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<const MeshData> mesh) { mesh_ = std::move(mesh), Changed(); }

private:
    PolygonMode mode_ = PolygonMode::Fill;
    bool useMeshMaterials_ = false;
    std::shared_ptr<const MeshData> mesh_;
};

} // namespace tolvane::scene
