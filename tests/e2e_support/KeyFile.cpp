#include "e2e_support/KeyFile.h"

namespace tolvane::e2e {

const char* const SettingsComment =
    "[camX],[CamY],[CamZ],[borderless],[showmenu],[ShowAxis],[Only for TouchScreen - "
    "PosMousePointerRespons 0 to 1000],[Volume 0 to 10],[ShowHint],[Zoom Cam Scale],"
    "[FolowToTheMousePointer],[PinShowmenu]";

// An explicit `fields` string is used verbatim. Otherwise 17 fixed values come first, then the
// shape's parameters. The default KeySpec (a plane) gives
// "a,0,0,0,100,100,255,0,0,0,1,0,0,0,0,,,1,1;[XTiles],[YTiles]", where the two empty slots are the
// hide and show groups.
std::string FieldsLineOf(const KeySpec& k) {
    if (!k.fields.empty())
        return k.fields;
    std::vector<std::string> f = {k.group,
                                  k.x,
                                  k.y,
                                  k.z,
                                  k.width,
                                  k.height,
                                  k.depth,
                                  k.roll,
                                  k.pitch,
                                  k.turn,
                                  std::to_string(static_cast<int>(k.shape)),
                                  k.pushScale,
                                  k.pushPitch,
                                  k.pushTurn,
                                  k.repeat,
                                  k.hideGroups,
                                  k.showGroups};
    std::vector<std::string> params = k.params;
    std::string comment;
    // Parameters given in `params` replace the defaults but keep the shape's comment. Cubes and
    // spheres get neither, so their line ends at the show groups followed by ";" and nothing else.
    switch (k.shape) {
    case Shape::Plane:
        if (params.empty())
            params = {"1", "1"};
        comment = "[XTiles],[YTiles]";
        break;
    case Shape::Disk:
        if (params.empty())
            params = {"0", "50", "0", "360"};
        comment = "[InnerRadius],[OuterRadius],[StartAngle],[SweepAngle]";
        break;
    case Shape::Cylinder:
        if (params.empty())
            params = {"50", "50"};
        comment = "[TopRadius],[BottomRadius]";
        break;
    case Shape::Actor:
        // The actor's default mesh is `k.mesh`, the same path KeySetFixture::Write makes when it
        // is missing.
        if (params.empty())
            params = {"1", k.mesh};
        comment = "[1=pmFill,2=pmLines,3=pmPoints],[colourfile lokated in directory (1 picture/)]";
        break;
    case Shape::Cube:
    case Shape::Sphere:
        break;
    }
    f.insert(f.end(), params.begin(), params.end());
    std::string line;
    // `f` always holds at least the 17 fixed values, so the last one always gets the ";".
    for (size_t i = 0; i < f.size(); ++i)
        line += f[i] + (i + 1 < f.size() ? "," : ";");
    return line + comment;
}

// Header index 8 is the work folder and 12 the interpreter, which KeySetFixture replaces with
// absolute paths. Index 4 is left empty because Lines() always overwrites it.
KeyFileBuilder::KeyFileBuilder() {
    header = {"qb - Tolvane 1.0",
              "key set made by an end-to-end test",
              "",
              "",
              "",
              "",
              "",
              "",
              "work",
              "",
              "",
              "",
              "tolvane-ahk",
              "",
              ""};
    // 13 values per row, 26 in all, filling the std::array exactly.
    settings = {"0", "0", "400", "300",  "255", "0", "0", "0", "60", "60", "",    "0", "1",
                "1", "0", "0",   "1000", "1",   "0", "0", "0", "0",  "0",  "100", "0", "0"};
    startScript = {"; start script of the test set", "MsgBox, started"};
}

// Setting numbers are 1-based: Setting(n) writes settings[n - 1], so 26 is the last slot, and `at`
// throws std::out_of_range outside 1 to 26.
void KeyFileBuilder::PinnedMenuPanelAtTopLeft() {
    Setting(1, "0");
    Setting(2, "0");
    Setting(3, "400");
    Setting(4, "300");
    Setting(6, "0");  // no auto-hide
    Setting(19, "1"); // the menu panel shown
    Setting(26, "1"); // and pinned open
}

std::string KeyFileBuilder::SettingsLine() const {
    // A preset line is returned exactly, with no comment appended.
    if (!settingsLine.empty())
        return settingsLine;
    std::string line;
    for (size_t i = 0; i < settings.size(); ++i)
        line += settings[i] + (i + 1 < settings.size() ? "," : ";");
    return line + SettingsComment;
}

namespace {

// A block record is 5 lines, then ">>>", the script, "<<<" and an empty line, so 8 lines plus one
// per script line. A record without a block is 6 lines, its sixth being `noBlockLine`.
void AppendRecord(std::vector<std::string>& out, const std::string& picture,
                  const std::string& sound, const std::string& note, const std::string& fields,
                  const std::string& type, const std::vector<std::string>& script, bool block,
                  const std::string& noBlockLine) {
    out.push_back(picture);
    out.push_back(sound);
    out.push_back(note);
    out.push_back(fields);
    out.push_back(type);
    if (block) {
        out.push_back(">>>");
        out.insert(out.end(), script.begin(), script.end());
        out.push_back("<<<");
        out.push_back("");
    } else {
        out.push_back(noBlockLine);
    }
}

} // namespace

std::vector<std::string> KeyFileBuilder::Lines() const {
    std::vector<std::string> out(header.begin(), header.end());
    out[4] = SettingsLine();
    for (const KeySpec& k : keys)
        AppendRecord(out, k.picture, k.sound, k.note, FieldsLineOf(k), k.scriptType, k.script,
                     k.block, k.noBlockLine);
    // The end record always has a block, even when startScript is empty, and its picture and empty
    // note are fixed.
    AppendRecord(out, "1 pictures\\none", endSound, "", endFields, endScriptType, startScript, true,
                 "");
    for (const auto& [n, text] : overrides) {
        if (n < 0)
            continue;
        if (static_cast<size_t>(n) >= out.size())
            out.resize(static_cast<size_t>(n) + 1);
        out[static_cast<size_t>(n)] = text;
    }
    return out;
}

std::string KeyFileBuilder::Text() const {
    std::string text;
    // Every line gets lineEnd, including the last, so the text ends with "\r\n" by default.
    for (const std::string& line : Lines())
        text += line + lineEnd;
    return text;
}

void AddOneKeyOfEveryShape(KeyFileBuilder& b) {
    struct Row {
        Shape shape;
        const char* colour;
    };
    const Row rows[] = {{Shape::Plane, "red"},        {Shape::Disk, "green"},
                        {Shape::Cube, "blue"},        {Shape::Sphere, "yellow"},
                        {Shape::Cylinder, "magenta"}, {Shape::Actor, "cyan"}};
    // n counts keys in order: x runs -250, -150, -50, 50, 150 and 250, and n is raised before the
    // script is built, so the scripts name keys 1 to 6.
    int n = 0;
    for (const Row& r : rows) {
        KeySpec k;
        k.shape = r.shape;
        k.picture = std::string("1 pictures\\") + r.colour + ".png";
        k.x = std::to_string(-250 + 100 * n);
        k.width = k.height = "80";
        // For planes and disks this value is a transparency, where 255 is opaque; the solid shapes
        // get a depth of 80 instead.
        k.depth = r.shape == Shape::Plane || r.shape == Shape::Disk ? "255" : "80";
        if (r.shape == Shape::Actor)
            k.width = k.height = k.depth = "4000";
        ++n;
        k.script = {"; key " + std::to_string(n) + " of the test set",
                    "MsgBox, key " + std::to_string(n)};
        b.keys.push_back(k);
    }
}

} // namespace tolvane::e2e
