#include "interaction/Dragging.h"

#include "core/KeyTable.h"
#include "core/NumberFormat.h"
#include "core/RegistryDefaults.h"
#include "core/RegistryNames.h"
#include "core/RegistryPath.h"
#include "core/Settings.h"
#include "core/ShapeUnits.h"
#include "core/WholeNumber.h"
#include "forms/MainScene.h"
#include "forms/TForm1.h"
#include "forms/TForm3.h"
#include "interaction/KeyObjects.h"
#include "platform/registry/RegStore.h"
#include "platform/scene/Object.h"
#include "platform/scene/Shapes.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

namespace tolvane {
namespace {

// Pixels per scene unit (and per unit of scale) of the key modes; the speed radios do not
// apply to keys.
constexpr double kKeyDivisor = 100;

enum class KeyMode {
    XZ,
    Z,
    XY,
    X,
    Y,
    Width,
    Height,
    Depth,
    Size,
    Roll,
    Pitch,
    Turn,
};

std::optional<KeyMode> checkedKeyMode(const TForm3& f) {
    const std::pair<ui::RadioButton*, KeyMode> radios[] = {
        {f.RadioButton1, KeyMode::XZ},     {f.RadioButton18, KeyMode::Z},
        {f.RadioButton2, KeyMode::XY},     {f.RadioButton16, KeyMode::X},
        {f.RadioButton17, KeyMode::Y},     {f.RadioButton4, KeyMode::Width},
        {f.RadioButton5, KeyMode::Height}, {f.RadioButton6, KeyMode::Depth},
        {f.RadioButton10, KeyMode::Size},  {f.RadioButton7, KeyMode::Roll},
        {f.RadioButton8, KeyMode::Pitch},  {f.RadioButton9, KeyMode::Turn},
    };
    for (const auto& [radio, mode] : radios)
        if (radio->Checked())
            return mode;
    return std::nullopt;
}

// Which pointer coordinates a mode moves on after acting.
struct Uses {
    bool x, y;
};

Uses usesOf(KeyMode mode) {
    switch (mode) {
    case KeyMode::XZ:
    case KeyMode::XY:
        return {true, true};
    case KeyMode::X:
    case KeyMode::Width:
    case KeyMode::Size:
    case KeyMode::Roll:
    case KeyMode::Turn:
        return {true, false};
    default:
        return {false, true};
    }
}

// Moves the click state's previous pointer to (x, y) in the coordinates a mode uses, when the
// scope ends, whether the step acted to its end or failed on the way.
class Advance {
public:
    Advance(ClickState& s, Uses uses, int x, int y) : s_(s), uses_(uses), x_(x), y_(y) {}
    ~Advance() {
        if (uses_.x)
            s_.LastMouseX = x_;
        if (uses_.y)
            s_.LastMouseY = y_;
    }
    Advance(const Advance&) = delete;
    Advance& operator=(const Advance&) = delete;

private:
    ClickState& s_;
    Uses uses_;
    int x_, y_;
};

// A stored position: the scene coordinate in field units, rounded (halves to even).
int positionField(float coordinate) {
    return RoundHalfEven(PositionToField(static_cast<double>(coordinate)));
}

// A stored size: the scale in the field unit of the key's shape (a mesh's is finer), rounded.
int sizeField(int key, float scale) {
    return RoundHalfEven(SizeToField(ShapeKindOf(key), static_cast<double>(scale)));
}

// An angle as the key table keeps it: the shortest decimal that gives the scene's angle back,
// so that a turn of 0.1 degree is kept as 0.1 and not as the float's long expansion.
double angleValue(float degrees) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, degrees);
    return ParseNumber(std::string(buffer, result.ptr)).value_or(static_cast<double>(degrees));
}

// An angle in the design window: a decimal number in the user's own format.
std::string angleText(double degrees) {
    std::string text = FormatNumber(degrees);
    const std::string point = UserNumberFormat().decimalPoint;
    if (const auto dot = text.find('.'); dot != std::string::npos && point != ".")
        text.replace(dot, 1, point);
    return text;
}

void changeKey(KeyMode mode, scene::Object& o, int key, double dx, double dy, int pixelDx,
               int pixelDy) {
    const QVector3D p = o.Position();
    const QVector3D s = o.Scale();
    auto f = [](double v) { return static_cast<float>(v); };
    switch (mode) {
    case KeyMode::XZ:
        o.SetPosition({f(p.x() + dx), p.y(), f(p.z() + dy)});
        break;
    case KeyMode::Z:
        o.SetPositionZ(f(p.z() + dy));
        break;
    case KeyMode::XY:
        o.SetPosition({f(p.x() + dx), f(p.y() - dy), p.z()});
        break;
    case KeyMode::X:
        o.SetPositionX(f(p.x() + dx));
        break;
    case KeyMode::Y:
        o.SetPositionY(f(p.y() - dy));
        break;
    case KeyMode::Width:
        o.SetScaleX(f(s.x() + dx));
        break;
    case KeyMode::Height:
        o.SetScaleY(f(s.y() - dy));
        break;
    case KeyMode::Depth:
        o.SetScaleZ(f(s.z() + dy));
        break;
    case KeyMode::Size:
        o.SetScale({f(s.x() + dx), f(s.y() + dx), f(s.z() + dx)});
        break;
    case KeyMode::Roll:
        o.SetRollAngle(o.RollAngle() - static_cast<float>(pixelDx));
        KeyFields(key, ColRollAngle) = Cell(angleValue(o.RollAngle()));
        break;
    case KeyMode::Pitch:
        o.SetPitchAngle(o.PitchAngle() - static_cast<float>(pixelDy));
        KeyFields(key, ColPitchAngle) = Cell(angleValue(o.PitchAngle()));
        break;
    case KeyMode::Turn:
        o.SetTurnAngle(o.TurnAngle() + static_cast<float>(pixelDx));
        KeyFields(key, ColTurnAngle) = Cell(angleValue(o.TurnAngle()));
        break;
    }
}

void writeWhole(int key, KeyColumn column, int value, std::initializer_list<ui::Edit*> edits) {
    for (ui::Edit* e : edits)
        e->SetText(std::to_string(value));
    KeyFields(key, column) = Cell(value);
}

void writeAngle(int key, KeyColumn column, float degrees, ui::Edit* edit) {
    const double value = angleValue(degrees);
    edit->SetText(angleText(value));
    KeyFields(key, column) = Cell(value);
}

// The depth of the picked key. Planes and disks keep their transparency in that column, which
// the command editor loads and applies: a depth must not overwrite it.
void writeDepth(TForm3& f, int key, const scene::Object& o) {
    const int kind = ShapeKindOf(key);
    const int depth = sizeField(key, o.Scale().z());
    if (kind == ShapeCube || kind == ShapeSphere || kind == ShapeCylinder)
        writeWhole(key, ColKeyDepth, depth, {f.Edit9, f.Edit12});
    else {
        if (kind != ShapePlane && kind != ShapeDisk)
            KeyFields(key, ColKeyDepth) = Cell(depth);
        f.Edit12->SetText("0");
    }
}

// The picked key's fields and the design window's edits from its object as it is now.
void writeBack(TForm3& f, KeyMode mode, int key, const scene::Object& o) {
    const QVector3D p = o.Position();
    const QVector3D s = o.Scale();
    auto x = [&] { writeWhole(key, ColPositionX, positionField(p.x()), {f.Edit3, f.Edit5}); };
    auto y = [&] { writeWhole(key, ColPositionY, positionField(p.y()), {f.Edit6}); };
    auto z = [&] { writeWhole(key, ColPositionZ, positionField(p.z()), {f.Edit4}); };
    auto width = [&] { writeWhole(key, ColKeyWidth, sizeField(key, s.x()), {f.Edit7, f.Edit10}); };
    auto height = [&] {
        writeWhole(key, ColKeyHeight, sizeField(key, s.y()), {f.Edit8, f.Edit11});
    };
    switch (mode) {
    case KeyMode::XZ:
        x();
        z();
        break;
    case KeyMode::Z:
        z();
        break;
    case KeyMode::XY:
        x();
        y();
        break;
    case KeyMode::X:
        x();
        break;
    case KeyMode::Y:
        y();
        break;
    case KeyMode::Width:
        width();
        break;
    case KeyMode::Height:
        height();
        break;
    case KeyMode::Depth:
        writeDepth(f, key, o);
        break;
    case KeyMode::Size:
        width();
        height();
        writeDepth(f, key, o);
        break;
    case KeyMode::Roll:
        writeAngle(key, ColRollAngle, o.RollAngle(), f.Edit13);
        break;
    case KeyMode::Pitch:
        writeAngle(key, ColPitchAngle, o.PitchAngle(), f.Edit14);
        break;
    case KeyMode::Turn:
        writeAngle(key, ColTurnAngle, o.TurnAngle(), f.Edit15);
        break;
    }
}

enum class CameraMode {
    Zoom,  // "Zoom Scale"
    X,     // "Move Cam x"
    Z,     // "Move Cam z"
    Y,     // "Move Cam y"
    Orbit, // "Move Cam xyz": round the camera's target
};

std::optional<CameraMode> checkedCameraMode(const TForm3& f) {
    const std::pair<ui::RadioButton*, CameraMode> radios[] = {
        {f.RadioButton28, CameraMode::Zoom},  {f.RadioButton27, CameraMode::X},
        {f.RadioButton13, CameraMode::Z},     {f.RadioButton14, CameraMode::Y},
        {f.RadioButton15, CameraMode::Orbit},
    };
    for (const auto& [radio, mode] : radios)
        if (radio->Checked())
            return mode;
    return std::nullopt;
}

void cameraModes(ClickContext& ctx, int x, int y) {
    const std::optional<CameraMode> mode = checkedCameraMode(ctx.form3);
    if (!mode)
        return;
    TForm3& f = ctx.form3;
    ClickState& s = ctx.state;
    scene::Camera& camera = *ctx.scene.GLCamera1;
    const double d = CameraDivisor(f);
    const double dx = (x - s.LastMouseX) / d;
    const double dy = (y - s.LastMouseY) / d;
    const QVector3D p = camera.Position();
    switch (*mode) {
    case CameraMode::Zoom: {
        Advance advance(s, {false, true}, x, y);
        camera.SetSceneScale(static_cast<float>(camera.SceneScale() + dy));
        const int zoom = RoundHalfEven(static_cast<double>(camera.SceneScale()) * 100);
        Settings.SetNumber(Setting::ZoomCamScale, zoom);
        f.Edit22->SetText(std::to_string(zoom));
        RegWriteString(ctx.KeySetKey() + CamSubkey, regvalue::ZoomCamScale, f.Edit22->Text(),
                       HKEY_CURRENT_USER);
        break;
    }
    case CameraMode::X:
        camera.SetPositionX(static_cast<float>(p.x() + dx));
        s.LastMouseX = x;
        break;
    case CameraMode::Z:
        camera.SetPositionZ(static_cast<float>(p.z() + dy));
        s.LastMouseY = y;
        break;
    case CameraMode::Y:
        camera.SetPositionY(static_cast<float>(p.y() - dy));
        s.LastMouseY = y;
        break;
    case CameraMode::Orbit:
        camera.MoveAroundTarget(static_cast<float>((s.LastMouseY - y) / d),
                                static_cast<float>((s.LastMouseX - x) / d));
        s.LastMouseX = x;
        s.LastMouseY = y;
        break;
    }
}

void keyModes(ClickContext& ctx, int x, int y) {
    const std::optional<KeyMode> mode = checkedKeyMode(ctx.form3);
    if (!mode)
        return;
    ClickState& s = ctx.state;
    scene::Object* picked = s.PressedKey;
    if (!picked || picked->Name() == "Floor")
        return;
    const int pixelDx = x - s.LastMouseX;
    const int pixelDy = y - s.LastMouseY;
    Advance advance(s, usesOf(*mode), x, y);
    TForm3& f = ctx.form3;
    const std::optional<int> begin = ParseWholeNumber(f.Edit1->Text());
    const std::optional<int> end = ParseWholeNumber(f.Edit2->Text());
    if (!begin || !end)
        return;
    const double dx = pixelDx / kKeyDivisor;
    const double dy = pixelDy / kKeyDivisor;
    for (int i = std::max(*begin, 1); i <= std::min(*end, MaxKeys); ++i)
        if (scene::Object* object = KeyShapeObject(i))
            changeKey(*mode, *object, i, dx, dy, pixelDx, pixelDy);
    const std::optional<int> key = ParseWholeNumber(s.PressedKeyNumber);
    if (!key || !KeyGrid<Cell>::ValidKey(*key))
        return; // the press picked no key: only the scene changed
    writeBack(f, *mode, *key, *picked);
}

} // namespace

double CameraDivisor(const TForm3& form3) {
    ui::RadioButton* const slowest = form3.RadioButton22; // "x1"
    ui::RadioButton* const fastest = form3.RadioButton24; // "x3"
    if (slowest->Checked())
        return 100;
    if (fastest->Checked())
        return 1;
    return 10;
}

void DragStep(ClickContext& ctx, int x, int y) {
    // Outside design mode the window command timer keeps "None" checked; a radio still set in
    // the moment between must not move anything either.
    if (!ctx.form1.CheckBox2->Checked())
        return;
    cameraModes(ctx, x, y);
    keyModes(ctx, x, y);
}

} // namespace tolvane
