#pragma once
// Each ordinary key is one textured object of the 3D scene, hung under the camera's target so
// that the whole key set shows and hides with it. The object is made once, while the key file
// is read, and then moved, sized, turned and retextured in place for the rest of the run.
#include "core/KeyFileReader.h"

#include <filesystem>
#include <string>

namespace tolvane {

namespace scene {
class Object;
}

struct KeySceneContext {
    // The parent of every key object (the camera's target, hidden until the deferred start).
    scene::Object* keyParent = nullptr;
    // Group letters whose keys start hidden (settings entry 11, as a text).
    std::string startHiddenGroups;
    // Relative picture and mesh paths resolve against this folder.
    std::filesystem::path startDir;
};

// Builds key `key`'s object from the rolling field row and its picture line: a plane, disk,
// cube, sphere, cylinder or mesh actor by field 11, named "key<k>", stored in the table of its
// kind and added as the last child of the key parent. A shape kind outside 1..6 builds
// nothing. Fails with KeyFileError: "error, in prog, or did not find qb file" when the picture
// or mesh exists but cannot be opened, "error, in prog or can not find picture file" for a
// missing or undecodable picture, a missing or unloadable mesh, and a field used as a number
// that is none. Nothing is added to the scene or the tables when it fails.
void BuildKeyObject(int key, const ParsedFieldRow& fields, const std::string& pictureLine,
                    const KeySceneContext& context);

// The field part of BuildKeyObject's checks, without building: throws the KeyFileError it
// would throw for a field used as a number that is none (the shape kind, position, size,
// angles and the shape's own parameters). A kind outside 1..6 passes.
void CheckKeyObjectFields(const ParsedFieldRow& fields);

} // namespace tolvane
