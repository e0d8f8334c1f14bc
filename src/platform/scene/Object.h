#pragma once
// The scene graph: named objects in a tree. Each object has a position, scale and orientation
// relative to its parent, a visibility that its parent's hides, a pickable flag and a material.
// Every change tells the owning scene, which tells the viewer to redraw.
#include "platform/scene/Picture.h"

#include <QColor>
#include <QMatrix4x4>
#include <QVector3D>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tolvane::scene {

class Object;
class Scene;

enum class BlendingMode {
    Opaque,       // alpha ignored
    Transparency, // blended with the alpha of the diffuse colour
    Additive,     // added onto what is behind
};

enum class MagFilter { Nearest, Linear };
enum class MinFilter {
    Nearest,
    Linear,
    NearestMipmapNearest,
    LinearMipmapNearest,
    NearestMipmapLinear,
    LinearMipmapLinear,
};

struct TextureFilters {
    MagFilter mag = MagFilter::Linear;
    MinFilter min = MinFilter::LinearMipmapLinear;
    bool anisotropic = false;
    bool operator==(const TextureFilters&) const = default;
};

// How an object's surface looks. The texture is drawn over the lit diffuse colour by the
// texture's own alpha; the fragment's alpha is the diffuse alpha of the face seen (front or back).
class Material {
public:
    const QColor& FrontDiffuse() const { return front_; }
    const QColor& BackDiffuse() const { return back_; }
    void SetFrontDiffuse(const QColor& c);
    // Alpha of the diffuse colour, 0..1, front and back faces.
    float FrontAlpha() const { return static_cast<float>(front_.alphaF()); }
    float BackAlpha() const { return static_cast<float>(back_.alphaF()); }
    void SetFrontAlpha(float a);
    void SetBackAlpha(float a);

    BlendingMode Blending() const { return blending_; }
    void SetBlending(BlendingMode mode);

    const TextureFilters& Filters() const { return filters_; }
    void SetFilters(const TextureFilters& f);
    bool TextureDisabled() const { return textureDisabled_; }
    void SetTextureDisabled(bool disabled);

    // Replaces the texture with the picture in `file` (decoded once per distinct file and shared
    // with every other material that shows it). On failure the old texture stays.
    LoadStatus LoadTexture(const std::filesystem::path& file);
    void SetTexture(std::shared_ptr<const Picture> picture);
    const std::shared_ptr<const Picture>& Texture() const { return texture_; }

private:
    friend class Object;
    void Changed();
    Object* owner_ = nullptr;
    QColor front_{204, 204, 204, 255};
    QColor back_{204, 204, 204, 255};
    BlendingMode blending_ = BlendingMode::Opaque;
    TextureFilters filters_;
    bool textureDisabled_ = false;
    std::shared_ptr<const Picture> texture_;
};

enum class ObjectKind {
    Base,
    DummyCube,
    ArrowLine,
    LightSource,
    Camera,
    Plane,
    Disk,
    Cube,
    Sphere,
    Cylinder,
    Actor,
    LineSet,
};

// A node of the scene. Children are owned by their parent. Orientation is kept as a direction
// (local +Z) and an up vector (local +Y); the three angle properties turn the object about its
// current axes by the difference between the new angle and the one it holds:
//   roll  about the direction axis, pitch about the right axis (up x direction), turn about up.
// So an angle set after other turns depends on them; ResetRotations restores direction (0,0,1)
// and up (0,1,0) and sets all three angles to 0.
class Object {
public:
    explicit Object(ObjectKind kind = ObjectKind::Base) : kind_(kind) { material_.owner_ = this; }
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectKind Kind() const { return kind_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name);

    // Tree. AddChild appends (the last child); the object is then owned by this one.
    template <typename T> T* AddNew(std::string name = {}) {
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        raw->SetName(std::move(name));
        AddChild(std::move(owned));
        return raw;
    }
    Object* AddChild(std::unique_ptr<Object> child);
    std::unique_ptr<Object> RemoveChild(Object* child); // nullptr if not a child
    Object* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<Object>>& Children() const { return children_; }
    // The first object named `name` in this subtree (this one included), or nullptr.
    Object* Find(const std::string& name);

    const QVector3D& Position() const { return position_; }
    void SetPosition(const QVector3D& p);
    void SetPositionX(float v) { SetPosition({v, position_.y(), position_.z()}); }
    void SetPositionY(float v) { SetPosition({position_.x(), v, position_.z()}); }
    void SetPositionZ(float v) { SetPosition({position_.x(), position_.y(), v}); }
    const QVector3D& Scale() const { return scale_; }
    void SetScale(const QVector3D& s);
    void SetScaleX(float v) { SetScale({v, scale_.y(), scale_.z()}); }
    void SetScaleY(float v) { SetScale({scale_.x(), v, scale_.z()}); }
    void SetScaleZ(float v) { SetScale({scale_.x(), scale_.y(), v}); }

    const QVector3D& Direction() const { return direction_; }
    const QVector3D& Up() const { return up_; }
    // Sets the direction (up is made perpendicular to it again); angles are not changed.
    void SetDirection(const QVector3D& d);
    void SetUp(const QVector3D& u);
    float RollAngle() const { return roll_; }
    float PitchAngle() const { return pitch_; }
    float TurnAngle() const { return turn_; }
    void SetRollAngle(float degrees);
    void SetPitchAngle(float degrees);
    void SetTurnAngle(float degrees);
    void ResetRotations();

    // Own flag; a hidden ancestor hides the object too (see IsShown).
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool IsShown() const;
    bool Pickable() const { return pickable_; }
    void SetPickable(bool p) { pickable_ = p; }
    // Draws the object's three local axes (X red, Y green, Z blue).
    bool ShowAxes() const { return showAxes_; }
    void SetShowAxes(bool s);

    Material& GetMaterial() { return material_; }
    const Material& GetMaterial() const { return material_; }

    // Object space to parent space, and object space to world (scene) space.
    QMatrix4x4 LocalMatrix() const;
    QMatrix4x4 WorldMatrix() const;
    QVector3D WorldPosition() const;

    // Tells the owning scene that something to be drawn has changed.
    void Changed();

private:
    void Rotate(const QVector3D& axis, float degrees);
    void Attach(Scene* scene);

    ObjectKind kind_;
    std::string name_;
    Object* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    QVector3D position_{0, 0, 0};
    QVector3D scale_{1, 1, 1};
    QVector3D direction_{0, 0, 1};
    QVector3D up_{0, 1, 0};
    float roll_ = 0, pitch_ = 0, turn_ = 0;
    bool visible_ = true;
    bool pickable_ = true;
    bool showAxes_ = false;
    Material material_;

    friend class Scene;
};

} // namespace tolvane::scene
