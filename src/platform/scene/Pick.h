#pragma once
// Picking: which object is drawn at a view point. A ray cast through the scene graph, with no
// GL context: exact for box, sphere, cylinder, plane and disk sector, per triangle for meshes.
#include "platform/scene/Projection.h"

namespace tolvane::scene {

class Object;
class Scene;

struct Hit {
    Object* object = nullptr;
    float distance = 0; // along the ray, in world units
    QVector3D point;    // world space
};

// Where `ray` first meets `object`'s own surface (not its children's); the object's visibility
// and pickable flag are not looked at. Distance is along the normalised world ray.
bool HitObject(const Object& object, const Ray& ray, Hit* hit);

// The nearest pickable, shown object under view pixel (x, y), or a Hit with no object.
// Hidden objects and everything under them are skipped; non-pickable objects are skipped
// themselves (their children can still be picked). Alpha does not matter: a fully
// transparent plane is still drawn, so it is picked. Hits outside the near and far planes
// are not drawn and are not picked.
Hit PickHit(const Scene& scene, const Projection& projection, float x, float y);
inline Object* Pick(const Scene& scene, const Projection& projection, float x, float y) {
    return PickHit(scene, projection, x, y).object;
}

} // namespace tolvane::scene
