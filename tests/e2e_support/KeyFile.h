#pragma once
// Builds key-file text for end-to-end fixtures: the 15 header lines with the settings line,
// one record per key (picture, sound, note, fields, script type, script block) and the end
// record with the start script. Everything is public so that a test can change any line.
#include <array>
#include <map>
#include <string>
#include <vector>

namespace tolvane::e2e {

enum class Shape { Plane = 1, Disk = 2, Cube = 3, Sphere = 4, Cylinder = 5, Actor = 6 };

// One key record. `fields` empty: the fields line is built from the members below in the
// writer's form (shape-dependent count and comment).
struct KeySpec {
    std::string picture = "1 pictures\\red.png";
    std::string sound = "2 sounds\\click.wav";
    std::string note;
    std::string fields;
    Shape shape = Shape::Plane;
    std::string group = "a";
    std::string x = "0", y = "0", z = "0";
    std::string width = "100", height = "100", depth = "255"; // depth: transparency for
                                                              // planes and disks
    std::string roll = "0", pitch = "0", turn = "0";
    std::string pushScale = "0", pushPitch = "0", pushTurn = "0", repeat = "0";
    std::string hideGroups, showGroups;
    // Fields 18 and on; empty: the shape's usual parameters (plane 1 1, disk 0 50 0 360,
    // cylinder 50 50, actor 1 and `mesh`).
    std::vector<std::string> params;
    std::string mesh = "1 pictures\\pyramid.3ds"; // actors only, when params is empty
    std::string scriptType = ".ahk";
    std::vector<std::string> script; // script lines
    bool block = true; // false: line s+5 is `noBlockLine` and the record has no script
    std::string noBlockLine;
};

// The fields line of a key in the writer's form.
std::string FieldsLineOf(const KeySpec& key);

// The writer's comment after the settings line's ";".
extern const char* const SettingsComment;

struct KeyFileBuilder {
    KeyFileBuilder(); // a plausible header and settings, no keys, an end record

    // Lines 0 to 14; line 4 is ignored in favour of `settings` unless `settingsLine` is set.
    std::array<std::string, 15> header;
    std::array<std::string, 26> settings; // values 1 to 26 at [0] to [25]
    std::string settingsLine;             // non-empty: header line 4 exactly
    std::vector<KeySpec> keys;
    std::vector<std::string> startScript;
    std::string endFields = "x,0,0,0,100,100,100,0,0,0,0,0,0,0,0,,;";
    std::string endScriptType = ".ahk start script";
    std::string endSound;
    // Applied last: line number → replacement (numbers past the end append empty lines).
    std::map<int, std::string> overrides;
    std::string lineEnd = "\r\n";

    void Setting(int n, const std::string& value) { settings.at(n - 1) = value; }
    // The window at the screen's top-left, 400 x 300, no auto-hide, with the menu panel shown
    // and pinned open: its letters can be clicked at once.
    void PinnedMenuPanelAtTopLeft();
    std::string SettingsLine() const;
    std::vector<std::string> Lines() const;
    std::string Text() const; // Lines() each followed by lineEnd
};

// Adds one key of every shape (plane, disk, cube, sphere, cylinder, actor) in a row, with
// pictures "1 pictures\<colour>.png", sound "2 sounds\click.wav" and one script line each.
void AddOneKeyOfEveryShape(KeyFileBuilder& builder);

} // namespace tolvane::e2e
