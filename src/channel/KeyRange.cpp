/*
 * Clips outside key ranges to the loaded keys and finds a key's scene object through its
 * shape-kind field, returning an empty KeyShapeObject when the key, its kind or its object is
 * missing.
 */
#include "channel/KeyRange.h"

#include "core/KeyTable.h"
#include "platform/scene/Actor.h"
#include "platform/scene/Shapes.h"

#include <algorithm>

namespace tolvane {

KeySpan ClipKeyRange(int first, int last) {
    // First 0 and last 500 with 40 keys loaded give 1 to 40 when MaxKeys is larger; first 50 and
    // last 10 give an empty span.
    return {std::max(first, 1), std::min({last, RecordCount, MaxKeys})};
}

KeyShapeObject KeyObjectOfShape(int key) {
    if (!IsRecordKey(key))
        return {};
    const std::optional<double> kind = KeyFields(key, ColShapeKind).TryNumber();
    if (!kind || *kind < 1 || *kind > 6)
        return {};
    // A shape kind is a whole number; "3.5" names no shape.
    const int code = static_cast<int>(*kind);
    if (code != *kind)
        return {};
    scene::Object* object = nullptr;
    switch (code) {
    case ShapePlane:
        object = KeyPlanes[key];
        break;
    case ShapeDisk:
        object = KeyDisks[key];
        break;
    case ShapeCube:
        object = KeyCubes[key];
        break;
    case ShapeSphere:
        object = KeySpheres[key];
        break;
    case ShapeCylinder:
        object = KeyCylinders[key];
        break;
    case ShapeActor:
        object = KeyActors[key];
        break;
    default:
        break;
    }
    if (object == nullptr)
        return {};
    return {object, code};
}

} // namespace tolvane
