#include "core/RegistryDefaults.h"

#include "core/Cell.h"

#include <cmath>
#include <limits>

namespace tolvane {
namespace {

RegistryEntry text(const std::string& key, const std::string& name, const std::string& value) {
    return {key, name, RegType::Sz, value, 0};
}

RegistryEntry dword(const std::string& key, const std::string& name, int32_t value) {
    return {key, name, RegType::Dword, {}, value};
}

std::string integerText(const std::string& setting) {
    double v = Cell(setting).Number();
    double r = std::nearbyint(v);
    if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max())
        throw ConversionError("\"" + setting + "\" is out of range");
    return std::to_string(static_cast<int32_t>(r));
}

} // namespace

std::vector<RegistryEntry> WindowBoxEntries(const std::string& keySetName, const std::string& box,
                                            const std::array<std::string, 4>& texts) {
    const std::string key = KeySetKey(keySetName) + "\\PosWindow\\" + box;
    return {text(key, "left", texts[0]), text(key, "top", texts[1]), text(key, "width", texts[2]),
            text(key, "height", texts[3]), dword(key, "StartAuto", 0)};
}

std::vector<RegistryEntry> RegistryDefaultEntries(const RegistryDefaultsInput& in) {
    const std::string set = KeySetKey(in.keySetName);
    const std::string pictures = set + "\\LoadMultiPicture";
    const std::string cam = set + "\\Cam";
    std::vector<RegistryEntry> e;
    e.push_back(dword(GlobalKey, "ScreenWidth", in.screenWidth));
    e.push_back(dword(GlobalKey, "ScreenHeight", in.screenHeight));
    e.push_back(dword(pictures, "0Auto", 0));
    for (const char* n : {"2", "3", "4", "5"})
        e.push_back(dword(pictures + "\\" + n, "0Auto", 0));
    e.push_back(text(set, "path", in.programPath));
    e.push_back(text(set, "Hidegroup", "x"));
    e.push_back(dword(set, "HidegroupAuto", 0));
    e.push_back(text(set, "Showgroup", "x"));
    e.push_back(dword(set, "ShowgroupAuto", 0));
    // Channel 1's comments are lower case; channels 2 to 5 capitalise theirs (and their own
    // resets write the capitalised forms). Scripts may match either text.
    e.push_back(text(set, "HideKey", "0[1;40]"));
    e.push_back(text(set, "ShowKey", "0[1;40]"));
    e.push_back(text(set, "MoveKey", "0[1;40;0;100;100] //x;y;z"));
    e.push_back(
        text(set, "SizeKey", "0[1;40;100;100;255] //width;height;dept or Tranparency=0 to 255"));
    e.push_back(text(set, "TurnKey", "0[1;40;0;50;0] //rollAngle;pitchAngle;turnAngle"));
    for (const char* n : {"2", "3", "4", "5"}) {
        const std::string c = n;
        e.push_back(text(set, "HideKey" + c, "0[1;40]"));
        e.push_back(text(set, "ShowKey" + c, "0[1;40]"));
        e.push_back(text(set, "MoveKey" + c, "0[1;40;0;100;100] //x;y;z"));
        e.push_back(text(set, "SizeKey" + c,
                         "0[1;40;100;100;255] //Width;Height;Dept or Tranparency=0 to 255"));
        e.push_back(text(set, "TurnKey" + c, "0[1;40;0;50;0] //RollAngle;PitchAngle;TurnAngle"));
    }
    e.push_back(text(cam, "CamPosX", integerText(in.camPosX)));
    e.push_back(text(cam, "CamPosY", integerText(in.camPosY)));
    e.push_back(text(cam, "CamPosZ", integerText(in.camPosZ)));
    e.push_back(dword(cam, "CamPosAuto", 0));
    e.push_back(text(cam, "ZoomCamScale", "0"));
    e.push_back(dword(cam, "ZoomCamScaleAuto", 0));
    e.push_back(dword(set, "Hidewindow", 3));
    e.push_back(text(set, "AutohotkeySuspend", "{f11}"));
    e.push_back(text(set, "QuitAutohotkeySendkey", "^+!q"));
    e.push_back(text(set, "Sendkey", "test"));
    e.push_back(dword(set, "SendkeyAuto", 0));
    e.push_back(dword(set, "ShowDesignModus", 0));
    e.push_back(dword(set, "ShowMoveModus", 0));
    e.push_back(dword(set, "SoundOn", 0));
    e.push_back(dword(set, "SoundOff", 0));
    for (const char* n : {"AutoHide", "ShowInTaskbar", "AlwaysOnTop", "BorderLess", "ShowMenu",
                          "IdleModus", "ShowAxis", "ShowHint"})
        e.push_back(dword(set, n, 3));
    return e;
}

void WriteRegistryEntries(const std::vector<RegistryEntry>& entries) {
    RegBatch batch;
    for (const RegistryEntry& e : entries) {
        if (e.type == RegType::Dword)
            RegWriteInteger(e.keyPath, e.valueName, e.dword, HKEY_CURRENT_USER);
        else
            RegWriteString(e.keyPath, e.valueName, e.text, HKEY_CURRENT_USER);
    }
    batch.Commit(); // raises when the values did not reach the hive
}

void WriteRegistryDefaults(const RegistryDefaultsInput& input) {
    WriteRegistryEntries(RegistryDefaultEntries(input));
}

} // namespace tolvane

namespace tolvane {

void WriteWindowBoxCopy(const std::string& keySetName, const SettingsTable& settings,
                        WindowBox box) {
    const BoxEntries e = EntriesOf(box);
    const std::string name = box == WindowBox::Expanded ? "MainMaxWindow" : "MainMinWindow";
    WriteRegistryEntries(WindowBoxEntries(keySetName, name,
                                          {settings.Text(e.left), settings.Text(e.top),
                                           settings.Text(e.width), settings.Text(e.height)}));
}

RegistryDefaultsInput DefaultsInputFrom(const std::string& keySetName,
                                        const SettingsTable& settings, int screenWidth,
                                        int screenHeight, const std::string& programPath) {
    RegistryDefaultsInput in;
    in.keySetName = keySetName;
    in.screenWidth = screenWidth;
    in.screenHeight = screenHeight;
    in.programPath = programPath;
    in.camPosX = settings.Text(Setting::CamPosX);
    in.camPosY = settings.Text(Setting::CamPosY);
    in.camPosZ = settings.Text(Setting::CamPosZ);
    return in;
}

} // namespace tolvane
