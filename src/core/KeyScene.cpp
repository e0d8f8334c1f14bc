/*
 * Builds each ordinary key's 3D scene object from its parsed field row and looks it up again
 * later. BuildKeyObject reads the shape kind, has makeShape create the object, then sets its
 * position, scale, angles and material. It loads the picture, and for an actor also the mesh, and
 * hides the object when its group letter is listed. Only then does it hand the object to the key
 * parent and record the returned pointer in the table of its kind. Every field read goes through
 * number or integer, so a bad field always surfaces as KeyFileError. CheckKeyObjectFields repeats
 * those same reads without building anything, and KeyObject searches the six kind tables for a
 * key.
 */
#include "core/KeyScene.h"

#include "core/KeyTable.h"
#include "core/ShapeUnits.h"
#include "core/TextPath.h"
#include "platform/report/Report.h"
#include "platform/scene/Actor.h"
#include "platform/scene/Shapes.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <utility>

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// A field that is not a number throws KeyFileError with MsgRecordsFailed, naming the column and
// its text, so every reader here reports the same way.
double number(const ParsedFieldRow& f, int column) {
    std::optional<double> v = f[column].TryNumber();
    if (!v)
        throw KeyFileError(MsgRecordsFailed, "field " + std::to_string(column) + " \"" +
                                                 f[column].Text() + "\" is not a number");
    return *v;
}

// Integer() reports a bad field by exception; any std::exception is rewrapped as KeyFileError with
// the column number, so callers only ever see one error type.
int integer(const ParsedFieldRow& f, int column) {
    try {
        return f[column].Integer();
    } catch (const std::exception& e) {
        throw KeyFileError(MsgRecordsFailed,
                           "field " + std::to_string(column) + ": " + std::string(e.what()));
    }
}

// Resolves a picture or mesh text against startDir; `what` names the kind of file in the message
// when the text cannot be resolved.
fs::path resolve(const std::string& text, const fs::path& startDir, const char* what) {
    TextPathResult r = ResolveTextPath(text, startDir);
    if (!r.ok())
        throw KeyFileError(MsgRecordsFailed, std::string(what) + " \"" + text + "\": " + r.error);
    return r.path;
}

// Used only to tell a mesh that exists but cannot be opened (MsgCannotOpenFile) from one that is
// missing.
bool opensForReading(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return static_cast<bool>(in);
}

// Planes and disks are see-through by field 7 (0 invisible .. 255 opaque), on both faces.
void setTransparency(scene::Object& o, double depth) {
    scene::Material& m = o.GetMaterial();
    m.SetBlending(scene::BlendingMode::Transparency);
    // Example: field 7 of 255 gives alpha 1.0 (opaque), 128 gives about 0.502, and 0 gives 0
    // (invisible).
    const float alpha = static_cast<float>(depth / 255.0);
    m.SetFrontAlpha(alpha);
    m.SetBackAlpha(alpha);
}

// Each kind reads only the parameter columns it uses. A kind outside 1..6 returns nullptr, which
// BuildKeyObject never reaches because it filters the kind first.
std::unique_ptr<scene::Object> makeShape(int kind, const ParsedFieldRow& f) {
    using namespace scene;
    switch (kind) {
    case ShapePlane: {
        auto p = std::make_unique<Plane>();
        setTransparency(*p, number(f, ColKeyDepth));
        p->SetXTiles(integer(f, ColShapeParam1));
        p->SetYTiles(integer(f, ColShapeParam2));
        return p;
    }
    case ShapeDisk: {
        auto d = std::make_unique<Disk>();
        setTransparency(*d, number(f, ColKeyDepth));
        // Radii are stored in hundredths: a field 18 of 50 gives an inner radius of 0.5.
        d->SetInnerRadius(static_cast<float>(number(f, ColShapeParam1) / 100));
        d->SetOuterRadius(static_cast<float>(number(f, ColShapeParam2) / 100));
        d->SetStartAngle(static_cast<float>(number(f, ColShapeParam3)));
        d->SetSweepAngle(static_cast<float>(number(f, ColShapeParam4)));
        d->SetSlices(50);
        return d;
    }
    case ShapeCube:
        return std::make_unique<Cube>();
    case ShapeSphere:
        return std::make_unique<Sphere>();
    case ShapeCylinder: {
        auto c = std::make_unique<Cylinder>();
        c->SetTopRadius(static_cast<float>(number(f, ColShapeParam1) / 100));
        c->SetBottomRadius(static_cast<float>(number(f, ColShapeParam2) / 100));
        c->SetSlices(50);
        return c;
    }
    case ShapeActor: {
        auto a = std::make_unique<Actor>();
        const double mode = number(f, ColShapeParam1);
        // Field 18 of 1, 2 or 3 picks fill, lines or points; any other value leaves the actor's
        // mode as it was created.
        if (mode == 1)
            a->SetMode(PolygonMode::Fill);
        else if (mode == 2)
            a->SetMode(PolygonMode::Lines);
        else if (mode == 3)
            a->SetMode(PolygonMode::Points);
        return a;
    }
    default:
        return nullptr;
    }
}

void loadPicture(scene::Object& o, const std::string& pictureLine, const fs::path& startDir) {
    const fs::path file = resolve(pictureLine, startDir, "picture");
    // Each load status maps to its own message; only Unreadable uses MsgCannotOpenFile.
    switch (o.GetMaterial().LoadTexture(file)) {
    case scene::LoadStatus::Ok:
        return;
    case scene::LoadStatus::Unreadable:
        throw KeyFileError(MsgCannotOpenFile, "cannot open the picture " + file.string());
    case scene::LoadStatus::NotFound:
        throw KeyFileError(MsgRecordsFailed, "no picture " + file.string());
    case scene::LoadStatus::Undecodable:
        throw KeyFileError(MsgRecordsFailed, "cannot decode the picture " + file.string());
    }
}

void loadMesh(scene::Actor& a, const std::string& meshText, const fs::path& startDir) {
    // An empty mesh text is no error; the actor simply stays without a mesh.
    if (meshText.empty())
        return;
    const fs::path file = resolve(meshText, startDir, "mesh");
    std::error_code ec;
    // A missing mesh is checked before an unopenable one, so each gets its own message.
    if (!fs::is_regular_file(file, ec))
        throw KeyFileError(MsgRecordsFailed, "no mesh " + file.string());
    if (!opensForReading(file))
        throw KeyFileError(MsgCannotOpenFile, "cannot open the mesh " + file.string());
    std::string error;
    if (!a.LoadFromFile(file, &error))
        throw KeyFileError(MsgRecordsFailed,
                           "cannot load the mesh " + file.string() + ": " + error);
}

// Keeps the pointer AddChild returned; the cast matches the type makeShape created for that same
// kind.
void store(int key, int kind, scene::Object* o) {
    switch (kind) {
    case ShapePlane:
        KeyPlanes[key] = static_cast<scene::Plane*>(o);
        break;
    case ShapeDisk:
        KeyDisks[key] = static_cast<scene::Disk*>(o);
        break;
    case ShapeCube:
        KeyCubes[key] = static_cast<scene::Cube*>(o);
        break;
    case ShapeSphere:
        KeySpheres[key] = static_cast<scene::Sphere*>(o);
        break;
    case ShapeCylinder:
        KeyCylinders[key] = static_cast<scene::Cylinder*>(o);
        break;
    case ShapeActor:
        KeyActors[key] = static_cast<scene::Actor*>(o);
        break;
    }
}

} // namespace

void BuildKeyObject(int key, const ParsedFieldRow& f, const std::string& pictureLine,
                    const KeySceneContext& context) {
    const double kindNumber = number(f, ColShapeKind);
    int kind = 0;
    // The kind must equal 1..6 exactly: 3.0 gives a cube, while 2.5 or 7 leaves kind 0.
    for (int k = ShapePlane; k <= ShapeActor; ++k)
        if (kindNumber == k)
            kind = k;
    // This runs before the key and parent checks, so a key without a valid kind returns without
    // them being looked at.
    if (kind == 0) {
        // The key stays without an object, as the format wants; the user is told why.
        ReportOnStderr("tolvane: key " + std::to_string(key) +
                       " has no scene object: its shape kind (field 11) is \"" +
                       f[ColShapeKind].Text() + "\", not 1 to 6");
        return;
    }
    if (!KeyGrid<int>::ValidKey(key))
        throw KeyFileError(MsgRecordsFailed, "key " + std::to_string(key) + " outside the table");
    if (context.keyParent == nullptr)
        throw KeyFileError(MsgRecordsFailed, "no scene to hang key objects on");

    // makeShape reads the shape parameters and may throw; nothing has been added to the scene yet.
    std::unique_ptr<scene::Object> object = makeShape(kind, f);
    object->SetName("key" + std::to_string(key));
    object->SetPosition(QVector3D(static_cast<float>(PositionFromField(number(f, ColPositionX))),
                                  static_cast<float>(PositionFromField(number(f, ColPositionY))),
                                  static_cast<float>(PositionFromField(number(f, ColPositionZ)))));
    QVector3D scale(static_cast<float>(SizeFromField(kind, number(f, ColKeyWidth))),
                    static_cast<float>(SizeFromField(kind, number(f, ColKeyHeight))), 1);
    // Planes and disks keep a z scale of 1, because their field 7 is transparency rather than
    // depth.
    if (kind != ShapePlane && kind != ShapeDisk)
        scale.setZ(static_cast<float>(SizeFromField(kind, number(f, ColKeyDepth))));
    object->SetScale(scale);
    object->SetRollAngle(static_cast<float>(number(f, ColRollAngle)));
    object->SetPitchAngle(static_cast<float>(number(f, ColPitchAngle)));
    object->SetTurnAngle(static_cast<float>(number(f, ColTurnAngle)));

    scene::Material& m = object->GetMaterial();
    m.SetFilters(
        {scene::MagFilter::Nearest, scene::MinFilter::LinearMipmapNearest, kind == ShapeCube});
    m.SetTextureDisabled(false);
    object->SetVisible(true);
    object->SetShowAxes(false);

    // Loading happens before AddChild, so a throw here frees the object through the unique_ptr and
    // leaves the scene and tables untouched.
    loadPicture(*object, pictureLine, context.startDir);
    if (kind == ShapeActor) {
        auto* actor = static_cast<scene::Actor*>(object.get());
        actor->SetUseMeshMaterials(true);
        loadMesh(*actor, f[ColShapeParam2].Text(), context.startDir);
    }

    const std::string group = f[ColKeygroup].Text();
    // The whole group text is compared with each single letter: group "B" with hidden groups "AB"
    // hides the object, but a group "AB" never matches.
    for (char c : context.startHiddenGroups)
        if (group == std::string(1, c))
            object->SetVisible(false);

    scene::Object* added = context.keyParent->AddChild(std::move(object));
    store(key, kind, added);
}

// Mirrors BuildKeyObject's reads: a kind that is not a whole number in 1..6 passes, since nothing
// would be built for it. Cubes and spheres read no parameters, and pictures are not checked.
void CheckKeyObjectFields(const ParsedFieldRow& f) {
    const double kindNumber = number(f, ColShapeKind);
    if (kindNumber < static_cast<double>(ShapePlane) ||
        kindNumber > static_cast<double>(ShapeActor) || kindNumber != std::trunc(kindNumber))
        return;
    // Columns 2 to 10 cover position, width, height, depth and the three angles.
    for (int column = ColPositionX; column <= ColTurnAngle; ++column)
        number(f, column);
    // The shape's own parameters, read as makeShape reads them.
    switch (static_cast<int>(kindNumber)) {
    case ShapePlane:
        integer(f, ColShapeParam1);
        integer(f, ColShapeParam2);
        break;
    case ShapeDisk:
        for (int column = ColShapeParam1; column <= ColShapeParam4; ++column)
            number(f, column);
        break;
    case ShapeCylinder:
        number(f, ColShapeParam1);
        number(f, ColShapeParam2);
        break;
    case ShapeActor:
        number(f, ColShapeParam1);
        break;
    default:
        break;
    }
}

// A key outside 1..MaxKeys yields nullptr rather than the table's out_of_range.
scene::Object* KeyObject(int key) {
    if (!KeyGrid<int>::ValidKey(key))
        return nullptr;
    // Read-only: a key past the loaded set has no object and gets no room.
    const auto& planes = std::as_const(KeyPlanes);
    const auto& disks = std::as_const(KeyDisks);
    const auto& cubes = std::as_const(KeyCubes);
    const auto& spheres = std::as_const(KeySpheres);
    const auto& cylinders = std::as_const(KeyCylinders);
    // The first non-null entry wins, in the order plane, disk, cube, sphere, cylinder, then actor;
    // the actor entry is returned as-is, which is nullptr when the key has no actor either.
    if (planes[key])
        return planes[key];
    if (disks[key])
        return disks[key];
    if (cubes[key])
        return cubes[key];
    if (spheres[key])
        return spheres[key];
    if (cylinders[key])
        return cylinders[key];
    return std::as_const(KeyActors)[key];
}

} // namespace tolvane
