/*
 * Holds the setters of materials and scene-graph nodes. Most setters that change what is drawn end
 * in Changed: a material forwards it to the object that owns it, and an object forwards it to the
 * scene it is attached to, if any. Adding or removing a child re-attaches the whole moved subtree,
 * so every descendant points at the same scene as its root. Orientation is a unit direction and a
 * perpendicular unit up vector, and the angle setters rotate by the difference from the angle they
 * store. LocalMatrix builds the object-to-parent transform from these fields, and WorldMatrix
 * chains the ancestors' local matrices up to the root.
 */
#include "platform/scene/Object.h"

#include "platform/scene/Scene.h"

#include <QQuaternion>

#include <algorithm>
#include <cmath>

namespace tolvane::scene {

// ---- Material ----

void Material::Changed() {
    // owner_ is set only by Object's constructor, so a material that no object holds notifies
    // nobody.
    if (owner_)
        owner_->Changed();
}

void Material::SetFrontDiffuse(const QColor& c) {
    front_ = c;
    Changed();
}

static float Clamp01(float a) {
    // Non-finite input becomes 1, which is opaque; finite values are clamped, so 1.7 becomes 1 and
    // -0.2 becomes 0.
    return std::isfinite(a) ? std::clamp(a, 0.0f, 1.0f) : 1.0f;
}

void Material::SetFrontAlpha(float a) {
    front_.setAlphaF(Clamp01(a));
    Changed();
}

void Material::SetBackAlpha(float a) {
    back_.setAlphaF(Clamp01(a));
    Changed();
}

void Material::SetBlending(BlendingMode mode) {
    blending_ = mode;
    Changed();
}

void Material::SetFilters(const TextureFilters& f) {
    filters_ = f;
    Changed();
}

void Material::SetTextureDisabled(bool disabled) {
    textureDisabled_ = disabled;
    Changed();
}

LoadStatus Material::LoadTexture(const std::filesystem::path& file) {
    LoadStatus status;
    auto picture = LoadPicture(file, &status);
    // SetTexture and its redraw run only when a picture came back; otherwise only the returned
    // status reports the failure.
    if (picture)
        SetTexture(std::move(picture));
    return status;
}

void Material::SetTexture(std::shared_ptr<const Picture> picture) {
    texture_ = std::move(picture);
    Changed();
}

// ---- Object ----

Object::~Object() = default;

void Object::Changed() {
    if (scene_)
        scene_->NotifyChanged();
}

// There is no Changed call here, because the name is not drawn.
void Object::SetName(std::string name) {
    name_ = std::move(name);
}

void Object::Attach(Scene* scene) {
    scene_ = scene;
    // With nullptr this detaches the whole subtree, so detached objects stop notifying the old
    // scene.
    for (auto& c : children_)
        c->Attach(scene);
}

Object* Object::AddChild(std::unique_ptr<Object> child) {
    if (!child)
        return nullptr;
    Object* raw = child.get();
    raw->parent_ = this;
    raw->Attach(scene_);
    children_.push_back(std::move(child));
    Changed();
    return raw;
}

std::unique_ptr<Object> Object::RemoveChild(Object* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& c) { return c.get() == child; });
    if (it == children_.end())
        return nullptr;
    // The unique_ptr is moved out before the erase, so erasing the slot does not destroy the
    // child.
    auto owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    owned->Attach(nullptr);
    Changed();
    return owned;
}

// The search is depth-first, this object first and then the children in order, so of two objects
// with the same name the earlier one in that order wins.
Object* Object::Find(const std::string& name) {
    if (name_ == name)
        return this;
    for (auto& c : children_)
        if (Object* found = c->Find(name))
            return found;
    return nullptr;
}

void Object::SetPosition(const QVector3D& p) {
    // An equal value returns early, so no redraw is requested.
    if (p == position_)
        return;
    position_ = p;
    Changed();
}

void Object::SetScale(const QVector3D& s) {
    if (s == scale_)
        return;
    scale_ = s;
    Changed();
}

void Object::SetDirection(const QVector3D& d) {
    // A near-zero vector has no usable direction and is ignored.
    if (d.lengthSquared() < 1e-12f)
        return;
    direction_ = d.normalized();
    // Keep up perpendicular; when it lies along the new direction pick any perpendicular.
    QVector3D right = QVector3D::crossProduct(up_, direction_);
    // When up lies along the new direction, the cross product vanishes. For example, with up
    // (0,1,0) and direction (0,1,0), Z×d gives right (-1,0,0) and up becomes (0,0,1).
    if (right.lengthSquared() < 1e-8f)
        right = QVector3D::crossProduct(QVector3D(0, 0, 1), direction_);
    // If the direction lies along Z, Z×d vanishes as well, so X is used.
    if (right.lengthSquared() < 1e-8f)
        right = QVector3D::crossProduct(QVector3D(1, 0, 0), direction_);
    // direction × right is perpendicular to both, which restores a unit up with no component along
    // the direction.
    up_ = QVector3D::crossProduct(direction_, right.normalized()).normalized();
    Changed();
}

void Object::SetUp(const QVector3D& u) {
    if (u.lengthSquared() < 1e-12f)
        return;
    QVector3D right = QVector3D::crossProduct(u, direction_);
    // An up that is parallel to the direction leaves the orientation unchanged and triggers no
    // redraw.
    if (right.lengthSquared() < 1e-8f)
        return;
    up_ = QVector3D::crossProduct(direction_, right.normalized()).normalized();
    Changed();
}

void Object::Rotate(const QVector3D& axis, float degrees) {
    // A zero or non-finite turn returns before anything changes.
    if (degrees == 0 || !std::isfinite(degrees))
        return;
    const QQuaternion q = QQuaternion::fromAxisAndAngle(axis.normalized(), degrees);
    direction_ = q.rotatedVector(direction_).normalized();
    up_ = q.rotatedVector(up_);
    // Re-orthonormalise so that many small turns do not drift.
    const QVector3D right = QVector3D::crossProduct(up_, direction_).normalized();
    up_ = QVector3D::crossProduct(direction_, right).normalized();
    Changed();
}

void Object::SetRollAngle(float degrees) {
    // Only the difference is turned: setting roll to 30 and then to 50 turns by 20 the second
    // time.
    Rotate(direction_, degrees - roll_);
    roll_ = degrees;
}

void Object::SetPitchAngle(float degrees) {
    // The pitch axis is the current right, up × direction, taken before the turn.
    Rotate(QVector3D::crossProduct(up_, direction_), degrees - pitch_);
    pitch_ = degrees;
}

void Object::SetTurnAngle(float degrees) {
    Rotate(up_, degrees - turn_);
    turn_ = degrees;
}

void Object::ResetRotations() {
    direction_ = {0, 0, 1};
    up_ = {0, 1, 0};
    // The stored angles are cleared together with the vectors, so later differences start from
    // zero.
    roll_ = pitch_ = turn_ = 0;
    Changed();
}

void Object::SetVisible(bool v) {
    if (v == visible_)
        return;
    visible_ = v;
    Changed();
}

bool Object::IsShown() const {
    // An object is hidden if it or any ancestor has its own flag off.
    for (const Object* o = this; o; o = o->parent_)
        if (!o->visible_)
            return false;
    return true;
}

void Object::SetShowAxes(bool s) {
    if (s == showAxes_)
        return;
    showAxes_ = s;
    Changed();
}

QMatrix4x4 Object::LocalMatrix() const {
    // With the defaults, (0,1,0)×(0,0,1) gives (1,0,0), so the rotation part is the identity.
    const QVector3D right = QVector3D::crossProduct(up_, direction_);
    // Columns: right, up, direction, position; then the scale along the local axes.
    QMatrix4x4 m(right.x(), up_.x(), direction_.x(), position_.x(), //
                 right.y(), up_.y(), direction_.y(), position_.y(), //
                 right.z(), up_.z(), direction_.z(), position_.z(), //
                 0, 0, 0, 1);
    // scale multiplies on the right, so it acts in object space before the rotation and
    // translation: a scale of (2,1,1) stretches along the object's own right axis.
    m.scale(scale_);
    return m;
}

QMatrix4x4 Object::WorldMatrix() const {
    QMatrix4x4 m = LocalMatrix();
    for (const Object* p = parent_; p; p = p->parent_)
        m = p->LocalMatrix() * m;
    return m;
}

QVector3D Object::WorldPosition() const {
    // This is the origin mapped by the world matrix, which is its translation column.
    return WorldMatrix().map(QVector3D(0, 0, 0));
}

} // namespace tolvane::scene
