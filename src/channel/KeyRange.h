#pragma once
// Key ranges that come from outside (scripts, the design window) and the objects they reach.
// A range is never trusted: it is clipped to the keys of the loaded set before any table is
// touched, and a key without an object of its shape kind is passed over.
namespace tolvane {

namespace scene {
class Object;
}

// The keys first..last clipped to 1..RecordCount (and the tables' capacity); empty when
// first > last after clipping. The EndRecord is inside but has no object.
struct KeySpan {
    int from = 1;
    int to = 0;
    bool Empty() const { return from > to; }
};
KeySpan ClipKeyRange(int first, int last);

// Key k's scene object, found through its shape kind (KeyFields column 11) in the table of
// that kind, with the kind (1 plane .. 6 mesh actor). No object (nullptr, kind 0) for a
// number outside the loaded keys, a shape kind that is not a whole number from 1 to 6, or a
// key that has none (the EndRecord, a key without picture and sound).
struct KeyShapeObject {
    scene::Object* object = nullptr;
    int kind = 0;
};
KeyShapeObject KeyObjectOfShape(int key);

} // namespace tolvane
