#include "core/KeyFileWriter.h"

#include "core/FieldList.h"
#include "core/KeyTable.h"
#include "core/ShapeUnits.h"
#include "forms/TForm3.h"
#include "forms/TForm7.h"
#include "platform/scene/Actor.h"
#include "platform/scene/Shapes.h"
#include "platform/ui/Messages.h"
#include <string_view>

#include <charconv>
#include <climits>
#include <cmath>
#include <iostream>

namespace tolvane {

int CreateNewFlag = 0;

namespace {

constexpr const char* SettingsComment =
    "[camX],[CamY],[CamZ],[borderless],[showmenu],[ShowAxis],[Only for TouchScreen - "
    "PosMousePointerRespons 0 to 1000],[Volume 0 to 10],[ShowHint],[Zoom Cam Scale],"
    "[FolowToTheMousePointer],[PinShowmenu]";
constexpr const char* PlaneComment = "[XTiles],[YTiles]";
constexpr const char* DiskComment = "[InnerRadius],[OuterRadius],[StartAngle],[SweepAngle]";
constexpr const char* CylinderComment = "[TopRadius],[BottomRadius]";
constexpr const char* ActorComment =
    "[1=pmFill,2=pmLines,3=pmPoints],[colourfile lokated in directory (1 picture/)]";

// A header block keeps its lines joined by CR LF; a script block ends each line with CR LF.
// Every line comes back, empty ones at the end included.
void addBlock(std::vector<std::string>& out, const std::string& block, bool endsWithBreak = false) {
    std::string_view rest = block;
    if (endsWithBreak && rest.ends_with("\r\n"))
        rest.remove_suffix(2);
    for (;;) {
        const size_t at = rest.find("\r\n");
        out.emplace_back(rest.substr(0, at));
        if (at == std::string_view::npos)
            return;
        rest.remove_prefix(at + 2);
    }
}

// A cell as a fields line or the settings line holds it: a whole number in plain decimal digits
// (the shortest form of 100000 would be "1e+05"), anything else as its text.
std::string fieldText(const Cell& cell) {
    const std::optional<double> v = cell.IsText() ? std::nullopt : cell.TryNumber();
    if (v && std::trunc(*v) == *v && std::abs(*v) < 1e15) {
        char buf[32];
        auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(*v));
        if (ec == std::errc())
            return std::string(buf, ptr);
    }
    return cell.Text();
}

// The word for a box's left (or top) when the value sits where the word would put it.
std::string positionText(const Cell& value, double extent, const Cell& size, double farEdge,
                         const char* nearWord, const char* farWord) {
    const double v = value.Number();
    if (v == 0)
        return nearWord;
    const double boxSize = size.Number();
    if (v == farEdge - boxSize)
        return farWord;
    if (v == extent / 2 - boxSize / 2)
        return "center";
    return fieldText(value);
}

// A record's lines as they go into the file, the fields line rebuilt from the key's object.
void addRecord(std::vector<std::string>& out, int k, const KeyReaderFields& reader) {
    out.push_back(KeyLines(k, LinePicture));
    out.push_back(KeyLines(k, LineSound));
    out.push_back(KeyLines(k, LineNote));
    out.push_back(RebuildFieldsLine(k, reader));
    out.push_back(KeyLines(k, LineScriptType));
    addBlock(out, KeyLines(k, LineScriptBlock), true);
    // The reader skips the line after "<<<": keep it empty.
    out.emplace_back();
}

std::optional<int> integerText(const std::string& text) {
    std::optional<double> v = ParseNumber(text);
    if (!v || *v < -MaxKeys * 1000.0 || *v > MaxKeys * 1000.0 ||
        *v != static_cast<double>(static_cast<int>(*v)))
        return std::nullopt;
    return static_cast<int>(*v);
}

} // namespace

std::optional<std::string> CheckCopyRange(const std::string& firstKeyText,
                                          const std::string& lastKeyText,
                                          const std::string& copyCountText, CopyRange* range) {
    const std::optional<int> a = integerText(firstKeyText);
    const std::optional<int> b = integerText(lastKeyText);
    const std::optional<int> c = integerText(copyCountText);
    if (!a || !b || !c)
        return "error, Key Begin, Key End and the number of new keys must be whole numbers";
    const long long total =
        static_cast<long long>(RecordCount) + static_cast<long long>(*b - *a + 1) * *c;
    if (*a < 1 || *a > *b || *b > RecordCount - 1 || *c < 1 || total > MaxKeys)
        return "error, copies of keys " + std::to_string(*a) + " to " + std::to_string(*b) +
               " times " + std::to_string(*c) + " do not fit: the keys are 1 to " +
               std::to_string(RecordCount - 1) + ", at most " + std::to_string(MaxKeys) +
               " records in all";
    if (range)
        *range = {*a, *b, *c};
    return std::nullopt;
}

std::optional<std::string> FieldRangeRefusal(double v) {
    if (!std::isfinite(v) || v < INT_MIN - 0.5 || v >= INT_MAX + 0.5)
        return FormatNumber(v) + " does not fit a key file field";
    return std::nullopt;
}

std::string AngleText(float degrees) {
    if (degrees == 0)
        return "0";
    char buf[32];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, degrees);
    return ec == std::errc() ? std::string(buf, ptr) : FormatNumber(degrees);
}

namespace {

// A field the writer rounds: refused when it is no number or leaves the range the reader takes
// back (it would be written as "inf" or as a wrapped number).
int checkedRound(int k, const char* what, double v) {
    if (const std::optional<std::string> why = FieldRangeRefusal(v))
        throw std::runtime_error("key " + std::to_string(k) + ": the " + what + " " + *why);
    return RoundHalfEven(v);
}

float checkedAngle(int k, const char* what, float degrees) {
    if (!std::isfinite(degrees))
        throw std::runtime_error("key " + std::to_string(k) + ": the " + what +
                                 " is not a number of degrees");
    return degrees;
}

// The key's object and its shape, from the object tables: a key whose fields line is short
// took its shape from an earlier record, so its own shape field can be empty.
int objectShape(int k, scene::Object** object) {
    const std::pair<int, scene::Object*> tables[] = {
        {ShapePlane, KeyPlanes[k]},   {ShapeDisk, KeyDisks[k]},         {ShapeCube, KeyCubes[k]},
        {ShapeSphere, KeySpheres[k]}, {ShapeCylinder, KeyCylinders[k]}, {ShapeActor, KeyActors[k]},
    };
    for (const auto& [shape, o] : tables)
        if (o != nullptr) {
            *object = o;
            return shape;
        }
    *object = nullptr;
    return 0;
}

// The fields the reader built each key's object from, for the places a short fields line
// leaves to earlier records: the rolling row over the stored lines, 0 where none reached.
std::vector<KeyReaderFields> readerFieldsUpTo(int lastKey) {
    std::vector<KeyReaderFields> out(static_cast<size_t>(std::max(lastKey, 0)) + 1);
    std::vector<std::string> row(MaxColumns + 1, "0");
    for (int k = 1; k <= lastKey; ++k) {
        const std::vector<std::string> own = ParseFieldList(KeyLines(k, LineFields));
        for (size_t i = 0; i < own.size() && i < static_cast<size_t>(MaxColumns); ++i)
            row[i + 1] = own[i];
        out[static_cast<size_t>(k)] = {own.size(), row[ColKeygroup], row[ColShapeParam1],
                                       row[ColShapeParam2]};
    }
    return out;
}

} // namespace

std::string RebuildFieldsLine(int k) {
    return RebuildFieldsLine(k, readerFieldsUpTo(k)[static_cast<size_t>(k)]);
}

std::string RebuildFieldsLine(int k, const KeyReaderFields& reader) {
    // A key without an object (no picture and no sound, or a kind that builds nothing) keeps
    // its line as read.
    scene::Object* object = nullptr;
    const int shape = objectShape(k, &object);
    if (object == nullptr)
        return KeyLines(k, LineFields);

    // Everything is checked before any cell changes: a refused key keeps its fields.
    const QVector3D pos = object->Position();
    const QVector3D scale = object->Scale();
    const int x = checkedRound(k, "position X", PositionToField(pos.x()));
    const int y = checkedRound(k, "position Y", PositionToField(pos.y()));
    const int z = checkedRound(k, "position Z", PositionToField(pos.z()));
    const int width = checkedRound(k, "width", SizeToField(shape, scale.x()));
    const int height = checkedRound(k, "height", SizeToField(shape, scale.y()));
    const int depth =
        shape == ShapePlane || shape == ShapeDisk
            ? checkedRound(k, "transparency", object->GetMaterial().FrontAlpha() * 255.0)
            : checkedRound(k, "depth", SizeToField(shape, scale.z()));
    const float roll = checkedAngle(k, "roll angle", object->RollAngle());
    const float pitch = checkedAngle(k, "pitch angle", object->PitchAngle());
    const float turn = checkedAngle(k, "turn angle", object->TurnAngle());
    int params[4] = {0, 0, 0, 0};
    if (shape == ShapeDisk) {
        auto* d = static_cast<scene::Disk*>(object);
        params[0] = checkedRound(k, "inner radius", RadiusToField(d->InnerRadius()));
        params[1] = checkedRound(k, "outer radius", RadiusToField(d->OuterRadius()));
        params[2] = checkedRound(k, "start angle", d->StartAngle());
        params[3] = checkedRound(k, "sweep angle", d->SweepAngle());
    } else if (shape == ShapeCylinder) {
        auto* c = static_cast<scene::Cylinder*>(object);
        params[0] = checkedRound(k, "top radius", RadiusToField(c->TopRadius()));
        params[1] = checkedRound(k, "bottom radius", RadiusToField(c->BottomRadius()));
    }

    KeyFields(k, ColPositionX) = Cell(x);
    KeyFields(k, ColPositionY) = Cell(y);
    KeyFields(k, ColPositionZ) = Cell(z);
    KeyFields(k, ColKeyWidth) = Cell(width);
    KeyFields(k, ColKeyHeight) = Cell(height);
    KeyFields(k, ColKeyDepth) = Cell(depth);
    KeyFields(k, ColRollAngle) = Cell(AngleText(roll));
    KeyFields(k, ColPitchAngle) = Cell(AngleText(pitch));
    KeyFields(k, ColTurnAngle) = Cell(AngleText(turn));
    // The shape the reader built the object as, also where the key's own line stopped short:
    // an empty shape field would give the saved key set a key it refuses.
    if (KeyFields(k, ColShapeKind).TryNumber() != static_cast<double>(shape))
        KeyFields(k, ColShapeKind) = Cell(shape);
    // An empty fields line leaves even the group to the record before; the object was
    // hidden or shown at start by that group.
    if (reader.ownCount < static_cast<size_t>(ColKeygroup))
        KeyFields(k, ColKeygroup) = Cell(reader.group);
    if (shape == ShapeActor) {
        // The mesh's polygon mode and file as the reader took them, from an earlier record
        // when the key's own line stopped before them.
        if (reader.ownCount < static_cast<size_t>(ColShapeParam1))
            KeyFields(k, ColShapeParam1) = Cell(reader.polygonMode);
        if (reader.ownCount < static_cast<size_t>(ColShapeParam2))
            KeyFields(k, ColShapeParam2) = Cell(reader.meshFile);
    }

    // The line ends with the shape's last field: its second parameter unless said below.
    int lastField = ColShapeParam2;
    const char* comment = "";
    switch (shape) {
    case ShapePlane: {
        auto* p = static_cast<scene::Plane*>(object);
        KeyFields(k, ColShapeParam1) = Cell(p->XTiles());
        KeyFields(k, ColShapeParam2) = Cell(p->YTiles());
        comment = PlaneComment;
        break;
    }
    case ShapeDisk: {
        KeyFields(k, ColShapeParam1) = Cell(params[0]);
        KeyFields(k, ColShapeParam2) = Cell(params[1]);
        KeyFields(k, ColShapeParam3) = Cell(params[2]);
        KeyFields(k, ColShapeParam4) = Cell(params[3]);
        lastField = ColShapeParam4;
        comment = DiskComment;
        break;
    }
    case ShapeCube:
    case ShapeSphere:
        lastField = ColPushShowgroup; // no parameters of their own
        break;
    case ShapeCylinder: {
        KeyFields(k, ColShapeParam1) = Cell(params[0]);
        KeyFields(k, ColShapeParam2) = Cell(params[1]);
        comment = CylinderComment;
        break;
    }
    default: // the actor keeps its polygon mode and mesh file
        comment = ActorComment;
        break;
    }
    std::string line;
    for (int i = 1; i <= lastField; ++i) {
        if (i > 1)
            line += ',';
        line += fieldText(KeyFields(k, i));
    }
    line += ';';
    line += comment;
    KeyLines(k, LineFields) = line;
    return line;
}

std::string BuildSettingsLine(const SettingsTable& settings, const ScreenInfo& screen) {
    std::string line;
    const auto bottom = [&] {
        return static_cast<double>(screen.readWorkArea ? screen.readWorkArea().bottom
                                                       : screen.height);
    };
    for (int e = 1; e <= SettingCount; ++e) {
        const Cell& value = settings[e];
        if (e == 1 || e == 7) {
            line += positionText(value, screen.width, settings[e == 1 ? 3 : 9], screen.width,
                                 "left", "right");
        } else if (e == 2 || e == 8) {
            line += positionText(value, screen.height, settings[e == 2 ? 4 : 10], bottom(), "top",
                                 "bottom");
        } else {
            line += fieldText(value);
        }
        line += ',';
    }
    line.back() = ';';
    return line + SettingsComment;
}

KeyWriterOutput WriteKeyFileLines(const KeyWriterInput& input) {
    KeyWriterOutput result;
    std::vector<std::string>& out = result.lines;
    addBlock(out, KeyLines(1, LineHeaderTag));
    addBlock(out, KeyLines(1, LineFreeLines1To3));

    Settings.SetNumber(Setting::CamPosX, RoundHalfEven(input.cameraX * 100));
    Settings.SetNumber(Setting::CamPosY, RoundHalfEven(input.cameraY * 100));
    Settings.SetNumber(Setting::CamPosZ, RoundHalfEven(input.cameraZ * 100));
    Settings.SetNumber(Setting::Volume, input.volume);
    Settings.SetNumber(Setting::WindowAlpha, input.transparency);
    Settings.SetNumber(Setting::AlwaysOnTop, 1);
    try {
        out.push_back(BuildSettingsLine(Settings, input.screen));
    } catch (const ConversionError&) {
        result.error = MsgSeeKeyFile;
        result.closeDesign = true;
        return result;
    }
    for (int column : {LineFreeLines5To7, LineWorkDirRoot, LineFreeLines9To11, LineInterpreterPath,
                       LineFreeLines13To14})
        addBlock(out, KeyLines(1, column));

    const int records = RecordCount;
    try {
        const std::optional<int> copies = integerText(input.copyCountText);
        if (!copies)
            throw std::runtime_error("the number of copies \"" + input.copyCountText +
                                     "\" is not a whole number");
        CopyRange range;
        if (CreateNewFlag == 1) {
            if (std::optional<std::string> refused = CheckCopyRange(
                    input.firstKeyText, input.lastKeyText, input.copyCountText, &range))
                throw std::runtime_error(*refused);
        }
        if (records < 2)
            throw std::runtime_error("the key set has no keys");
        const std::vector<KeyReaderFields> reader = readerFieldsUpTo(records - 1);
        for (int k = 1; k <= records - 1; ++k)
            addRecord(out, k, reader[static_cast<size_t>(k)]);
        if (CreateNewFlag == 1) {
            for (int c = 0; c < range.copies; ++c)
                for (int k = range.first; k <= range.last; ++k)
                    addRecord(out, k, reader[static_cast<size_t>(k)]);
            CreateNewFlag = 0;
        }
        // The end record keeps its fields line as read.
        const int r = records;
        for (int column : {LinePicture, LineSound, LineNote, LineFields, LineScriptType})
            out.push_back(KeyLines(r, column));
        addBlock(out, KeyLines(r, LineScriptBlock), true);
        out.emplace_back();
    } catch (const std::exception& e) {
        const std::string what = e.what();
        result.error = what.rfind("error, ", 0) == 0
                           ? what
                           : "error, the key file text could not be made: " + what;
        return result;
    }
    Settings.SetNumber(Setting::AlwaysOnTop, 0);
    return result;
}

std::optional<std::string> ReloadKeyFileText(TForm3& design, TForm7& editor,
                                             const scene::Camera& camera,
                                             const ScreenInfo& screen) {
    design.Button5->setText(QStringLiteral("Wait"));
    editor.setWindowState(editor.windowState() | Qt::WindowMinimized);

    KeyWriterInput input;
    const QVector3D pos = camera.Position();
    input.cameraX = pos.x();
    input.cameraY = pos.y();
    input.cameraZ = pos.z();
    input.volume = design.ScrollBar1->Position();
    input.transparency = design.ScrollBar2->Position();
    input.screen = screen;
    input.firstKeyText = design.Edit1->Text();
    input.lastKeyText = design.Edit2->Text();
    input.copyCountText = design.Edit23->Text();

    KeyWriterOutput result = WriteKeyFileLines(input);
    if (result.error) {
        // Half a key file in the memo would be saved by the next "Save and Restart": the
        // memo keeps what it held.
        if (result.closeDesign)
            design.close();
        return result.error;
    }
    std::string text;
    for (const std::string& line : result.lines)
        text += line + "\r\n";
    editor.Memo1->SetText(text);
    design.Button5->setText(QStringLiteral("Reload"));
    return std::nullopt;
}

bool KeyFileWriter(TForm3& design, TForm7& editor, const scene::Camera& camera,
                   const ScreenInfo& screen) {
    if (std::optional<std::string> failed = ReloadKeyFileText(design, editor, camera, screen)) {
        ShowMessage(ProgramCaption(), *failed);
        return false;
    }
    return true;
}

} // namespace tolvane
