/*
 * Gives the camera its look-at point and lets it orbit: MoveAroundTarget pitches the offset from
 * that point about the view's right axis, then turns it about the pitched up vector, keeping
 * viewUp_ in step.
 */
#include "platform/scene/Shapes.h"

#include <QQuaternion>

namespace tolvane::scene {

QVector3D Camera::LookAt() const {
    if (target_)
        return target_->WorldPosition();
    // Without a target, the point one unit along the camera's local Z, in world space.
    return WorldMatrix().map(QVector3D(0, 0, 1));
}

void Camera::MoveAroundTarget(float pitchDegrees, float turnDegrees) {
    // Works in the parent's space, where Position lives.
    QMatrix4x4 toParent;
    if (Parent())
        toParent = Parent()->WorldMatrix().inverted();
    const QVector3D centre = toParent.map(LookAt());
    QVector3D offset = Position() - centre;
    // A camera sitting on its centre has no direction to rotate.
    if (offset.lengthSquared() < 1e-12f)
        return;
    QVector3D up = viewUp_;
    QVector3D right = QVector3D::crossProduct(up, -offset.normalized());
    // When up runs along the view direction, Z stands in for up to find a right axis.
    if (right.lengthSquared() < 1e-8f)
        right = QVector3D::crossProduct(QVector3D(0, 0, 1), -offset.normalized());
    right.normalize();
    const QQuaternion pitch = QQuaternion::fromAxisAndAngle(right, pitchDegrees);
    offset = pitch.rotatedVector(offset);
    up = pitch.rotatedVector(up);
    const QQuaternion turn = QQuaternion::fromAxisAndAngle(up.normalized(), turnDegrees);
    offset = turn.rotatedVector(offset);
    viewUp_ = up.normalized();
    SetPosition(centre + offset);
}

} // namespace tolvane::scene
