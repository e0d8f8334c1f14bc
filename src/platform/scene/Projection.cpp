/*
 * Builds the view and projection matrices from a camera, or from eye, target and up given
 * directly, and maps between view pixels and world space using one focal length in pixels. Make
 * replaces invalid focal lengths, depths and viewport sizes with usable ones before deriving the
 * near and far planes. It sizes the frustum so that a pixel spans exactly what RayAt and
 * WorldToScreen assume. Those two methods therefore invert each other.
 */
#include "platform/scene/Projection.h"

#include "platform/scene/Shapes.h"

#include <algorithm>
#include <cmath>

namespace tolvane::scene {

float EffectiveSceneScale(float sceneScale) {
    if (!std::isfinite(sceneScale) || sceneScale < MinSceneScale)
        return MinSceneScale;
    return sceneScale;
}

Projection Projection::FromCamera(const Camera& camera, int width, int height) {
    const QMatrix4x4 world = camera.WorldMatrix();
    QVector3D up = camera.ViewUp();
    if (camera.Parent())
        up = camera.Parent()->WorldMatrix().mapVector(up);
    return Make(world.map(QVector3D(0, 0, 0)), camera.LookAt(), up, camera.FocalLength(),
                camera.SceneScale(), camera.DepthOfView(), width, height);
}

Projection Projection::Make(const QVector3D& eye, const QVector3D& lookAt, const QVector3D& up,
                            float focalLength, float sceneScale, float depthOfView, int width,
                            int height) {
    Projection p;
    p.width_ = std::max(width, 1);
    p.height_ = std::max(height, 1);
    p.eye_ = eye;
    if (!std::isfinite(focalLength) || focalLength <= 0)
        focalLength = 50;
    // With focal length 50 and scene scale 1 this gives 50 * 1 * 8 = 400 pixels.
    p.focalPixels_ = focalLength * EffectiveSceneScale(sceneScale) * PixelsPerFocalUnit;
    if (!std::isfinite(depthOfView) || depthOfView <= 0)
        depthOfView = 100;
    // The near plane is the depth divided by 10000, kept within 0.001 to 0.1, so a depth of 100
    // gives 0.01; far stays at least twice near.
    p.near_ = std::clamp(depthOfView / 10000.0f, 0.001f, 0.1f);
    p.far_ = std::max(depthOfView, p.near_ * 2);

    QVector3D forward = lookAt - eye;
    if (forward.lengthSquared() < 1e-12f)
        forward = QVector3D(0, 0, -1);
    forward.normalize();
    QVector3D u = up.lengthSquared() > 1e-12f ? up.normalized() : QVector3D(0, 1, 0);
    // When up runs along the view direction, the look-at matrix has no right axis, so world Y is
    // used instead, or -Z when looking nearly straight up or down.
    if (QVector3D::crossProduct(forward, u).lengthSquared() < 1e-8f)
        u = std::abs(forward.y()) < 0.9f ? QVector3D(0, 1, 0) : QVector3D(0, 0, -1);
    p.view_.lookAt(eye, eye + forward, u);
    p.viewInverse_ = p.view_.inverted();

    // At the near plane one pixel spans near / focalPixels, so an 800-pixel width at focal 400 and
    // near 0.01 gives halfW = 400 * 0.01 / 400 = 0.01.
    const float k = p.near_ / p.focalPixels_;
    const float halfW = 0.5f * static_cast<float>(p.width_) * k;
    const float halfH = 0.5f * static_cast<float>(p.height_) * k;
    p.proj_.frustum(-halfW, halfW, -halfH, halfH, p.near_, p.far_);
    return p;
}

Ray Projection::RayAt(float x, float y) const {
    // The pixel centre's offset from the viewport centre, divided by the focal pixels, is the
    // direction at camera z = -1; y is negated because screen y runs down.
    const float cx = (x + 0.5f - 0.5f * static_cast<float>(width_)) / focalPixels_;
    const float cy = -(y + 0.5f - 0.5f * static_cast<float>(height_)) / focalPixels_;
    const QVector3D dir = viewInverse_.mapVector(QVector3D(cx, cy, -1)).normalized();
    return {eye_, dir};
}

bool Projection::ScreenToPlane(float x, float y, const QVector3D& point, const QVector3D& normal,
                               QVector3D* out) const {
    const Ray r = RayAt(x, y);
    const float denom = QVector3D::dotProduct(normal, r.direction);
    if (std::abs(denom) < 1e-9f)
        return false;
    const float t = QVector3D::dotProduct(normal, point - r.origin) / denom;
    // Written as !(t >= 0) so that a NaN is rejected too.
    if (!(t >= 0) || !std::isfinite(t))
        return false;
    if (out)
        *out = r.origin + t * r.direction;
    return true;
}

bool Projection::WorldToScreen(const QVector3D& world, QPointF* out) const {
    const QVector3D c = view_.map(world);
    // The camera looks along -Z, so points on or behind the eye plane have no screen position.
    if (c.z() >= -1e-6f)
        return false;
    // Subtracting 0.5 undoes the pixel-centre offset that RayAt adds.
    const float sx = c.x() / -c.z() * focalPixels_ + 0.5f * static_cast<float>(width_) - 0.5f;
    const float sy = -c.y() / -c.z() * focalPixels_ + 0.5f * static_cast<float>(height_) - 0.5f;
    if (out)
        *out = QPointF(sx, sy);
    return true;
}

float Projection::ViewDepth(const QVector3D& world) const {
    return -view_.map(world).z();
}

} // namespace tolvane::scene
