#pragma once
// The one projection of the view: camera position and target, focal length, scene scale and
// viewport size. Drawing, picking and dragging all go through it, so what is picked is what is
// drawn.
#include <QMatrix4x4>
#include <QPointF>
#include <QVector3D>

namespace tolvane::scene {

class Camera;

// Pixels of focal length per unit of the camera's focal length at scene scale 1: with focal
// length 50 a unit-sized object 10 units away is 40 pixels tall. Objects keep their size in
// pixels when the view is resized; the view shows more or less of the scene instead.
inline constexpr float PixelsPerFocalUnit = 8.0f;
// Scene scales below this (zero, negative, not a number) are drawn at this scale.
inline constexpr float MinSceneScale = 0.01f;

struct Ray {
    QVector3D origin;
    QVector3D direction; // normalised
};

class Projection {
public:
    // From the camera's world position, its look-at point and view up; a viewport of less than
    // one pixel counts as one pixel.
    static Projection FromCamera(const Camera& camera, int width, int height);
    static Projection Make(const QVector3D& eye, const QVector3D& lookAt, const QVector3D& up,
                           float focalLength, float sceneScale, float depthOfView, int width,
                           int height);

    const QMatrix4x4& View() const { return view_; }
    const QMatrix4x4& Proj() const { return proj_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    float Near() const { return near_; }
    float Far() const { return far_; }
    // Focal length in pixels after the scene scale; always positive and finite.
    float FocalPixels() const { return focalPixels_; }

    // The ray from the eye through view pixel (x, y) (origin top left, y down), through the
    // pixel's centre as the rasteriser samples it.
    Ray RayAt(float x, float y) const;
    // Where the ray through (x, y) meets the plane through `point` with `normal`; false when
    // the ray runs parallel to it or meets it behind the eye.
    bool ScreenToPlane(float x, float y, const QVector3D& point, const QVector3D& normal,
                       QVector3D* out) const;
    // The view pixel of a world point; false when it lies behind the eye.
    bool WorldToScreen(const QVector3D& world, QPointF* out) const;
    // Distance in front of the eye along the view axis (what the near and far planes clip).
    float ViewDepth(const QVector3D& world) const;

private:
    QMatrix4x4 view_, proj_, viewInverse_;
    QVector3D eye_;
    int width_ = 1, height_ = 1;
    float near_ = 0.01f, far_ = 100, focalPixels_ = 400;
};

// The scale actually used for a camera's scene scale.
float EffectiveSceneScale(float sceneScale);

} // namespace tolvane::scene
