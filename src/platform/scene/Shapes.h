#pragma once
// The object kinds of the scene. Sizes are in object space before the object's scale; each
// shape is centred on its position unless said otherwise.
#include "platform/scene/Object.h"

namespace tolvane::scene {

// Draws nothing itself: a handle that groups, moves and hides its children.
class DummyCube : public Object {
public:
    DummyCube() : Object(ObjectKind::DummyCube) {}
    float CubeSize() const { return size_; }
    void SetCubeSize(float s) { size_ = s; }

private:
    float size_ = 1;
};

// An arrow along the local direction (+Z), centred on the position; the head at the +Z end.
class ArrowLine : public Object {
public:
    ArrowLine() : Object(ObjectKind::ArrowLine) {}
    float Length() const { return length_; }
    float LineRadius() const { return lineRadius_; }
    float HeadLength() const { return headLength_; }
    float HeadRadius() const { return headRadius_; }
    void SetLength(float v) { length_ = v, Changed(); }
    void SetLineRadius(float v) { lineRadius_ = v, Changed(); }
    void SetHeadLength(float v) { headLength_ = v, Changed(); }
    void SetHeadRadius(float v) { headRadius_ = v, Changed(); }

private:
    float length_ = 1, lineRadius_ = 0.1f, headLength_ = 0.2f, headRadius_ = 0.2f;
};

// A point light at the object's world position (a spot cut-off of 180 shines every way).
class LightSource : public Object {
public:
    LightSource() : Object(ObjectKind::LightSource) {}
    const QColor& Diffuse() const { return diffuse_; }
    float ConstantAttenuation() const { return constant_; }
    void SetConstantAttenuation(float v) { constant_ = v, Changed(); }
    float SpotCutOff() const { return cutOff_; }
    void SetSpotCutOff(float v) { cutOff_ = v, Changed(); }
    bool Shining() const { return shining_; }

private:
    QColor diffuse_{255, 255, 255};
    float constant_ = 1, cutOff_ = 180;
    bool shining_ = true;
};

// The view's eye. It looks at its target object's world position (or along its direction when
// it has none); the target must stay in the scene while it is the target. Scene scale zooms:
// 2 shows everything twice as large; zero, negative or invalid scales are drawn at
// MinSceneScale (see Projection.h).
class Camera : public Object {
public:
    Camera() : Object(ObjectKind::Camera) {}
    Object* Target() const { return target_; }
    void SetTarget(Object* t) { target_ = t, Changed(); }
    float DepthOfView() const { return depthOfView_; }
    void SetDepthOfView(float d) { depthOfView_ = d, Changed(); }
    float FocalLength() const { return focalLength_; }
    void SetFocalLength(float f) { focalLength_ = f, Changed(); }
    float SceneScale() const { return sceneScale_; }
    void SetSceneScale(float s) { sceneScale_ = s, Changed(); }
    // The view's up; kept apart from the object's own orientation.
    const QVector3D& ViewUp() const { return viewUp_; }

    // The point looked at, in world space.
    QVector3D LookAt() const;
    // Moves the camera around its target: `pitchDegrees` about the camera's right axis, then
    // `turnDegrees` about its up axis. The distance to the target stays; up turns along, so
    // moving over the top does not flip the view.
    void MoveAroundTarget(float pitchDegrees, float turnDegrees);

private:
    Object* target_ = nullptr;
    QVector3D viewUp_{0, 1, 0};
    float depthOfView_ = 100, focalLength_ = 50, sceneScale_ = 1;
};

// A rectangle in the local XY plane facing +Z; the texture repeats XTiles x YTiles times.
class Plane : public Object {
public:
    Plane() : Object(ObjectKind::Plane) {}
    float Width() const { return width_; }
    float Height() const { return height_; }
    int XTiles() const { return xTiles_; }
    int YTiles() const { return yTiles_; }
    void SetWidth(float v) { width_ = v, Changed(); }
    void SetHeight(float v) { height_ = v, Changed(); }
    void SetXTiles(int v) { xTiles_ = v, Changed(); }
    void SetYTiles(int v) { yTiles_ = v, Changed(); }

private:
    float width_ = 1, height_ = 1;
    int xTiles_ = 1, yTiles_ = 1;
};

// A ring sector in the local XY plane facing +Z. Angles in degrees, measured from +Y towards +X
// (clockwise seen from the front); a sweep of 360 or more is the whole ring.
class Disk : public Object {
public:
    Disk() : Object(ObjectKind::Disk) {}
    float InnerRadius() const { return inner_; }
    float OuterRadius() const { return outer_; }
    float StartAngle() const { return start_; }
    float SweepAngle() const { return sweep_; }
    int Slices() const { return slices_; }
    void SetInnerRadius(float v) { inner_ = v, Changed(); }
    void SetOuterRadius(float v) { outer_ = v, Changed(); }
    void SetStartAngle(float v) { start_ = v, Changed(); }
    void SetSweepAngle(float v) { sweep_ = v, Changed(); }
    void SetSlices(int v) { slices_ = v, Changed(); }

private:
    float inner_ = 0, outer_ = 0.5f, start_ = 0, sweep_ = 360;
    int slices_ = 16;
};

// A box of CubeWidth x CubeHeight x CubeDepth (local X, Y, Z).
class Cube : public Object {
public:
    Cube() : Object(ObjectKind::Cube) {}
    QVector3D Size() const { return size_; }
    void SetSize(const QVector3D& s) { size_ = s, Changed(); }

private:
    QVector3D size_{1, 1, 1};
};

// A sphere; its poles lie on the local Y axis.
class Sphere : public Object {
public:
    Sphere() : Object(ObjectKind::Sphere) {}
    float Radius() const { return radius_; }
    int Slices() const { return slices_; }
    int Stacks() const { return stacks_; }
    void SetRadius(float v) { radius_ = v, Changed(); }
    void SetSlices(int v) { slices_ = v, Changed(); }

private:
    float radius_ = 0.5f;
    int slices_ = 16, stacks_ = 16;
};

// A closed cylinder (or cone frustum) along the local Y axis, from -Height/2 (bottom) to
// +Height/2 (top).
class Cylinder : public Object {
public:
    Cylinder() : Object(ObjectKind::Cylinder) {}
    float TopRadius() const { return top_; }
    float BottomRadius() const { return bottom_; }
    float Height() const { return height_; }
    int Slices() const { return slices_; }
    void SetTopRadius(float v) { top_ = v, Changed(); }
    void SetBottomRadius(float v) { bottom_ = v, Changed(); }
    void SetHeight(float v) { height_ = v, Changed(); }
    void SetSlices(int v) { slices_ = v, Changed(); }

private:
    float top_ = 0.5f, bottom_ = 0.5f, height_ = 1;
    int slices_ = 16;
};

// A polyline through its nodes, drawn in one colour; never picked.
class LineSet : public Object {
public:
    LineSet() : Object(ObjectKind::LineSet) { SetPickable(false); }
    const std::vector<QVector3D>& Nodes() const { return nodes_; }
    void AddNode(const QVector3D& p) { nodes_.push_back(p), Changed(); }
    const QColor& LineColor() const { return color_; }
    float LineWidth() const { return width_; }

private:
    std::vector<QVector3D> nodes_;
    QColor color_{255, 255, 255};
    float width_ = 2;
};

} // namespace tolvane::scene
