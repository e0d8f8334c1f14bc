/*
 * Builds the registry entries that start-up writes, then writes them. WindowBoxEntries and
 * RegistryDefaultEntries only assemble ordered RegistryEntry lists, and WriteRegistryEntries
 * writes any such list under HKEY_CURRENT_USER in one batch. DefaultsInputFrom and
 * WriteWindowBoxCopy take their texts from the SettingsTable. The camera texts pass through
 * integerText, which rounds them and checks their range before anything reaches the hive.
 */
#include "core/RegistryDefaults.h"

#include "core/Cell.h"
#include "core/CommandValues.h"
#include "core/RegistryNames.h"
#include "core/RegistryPath.h"

#include <cmath>
#include <limits>

namespace tolvane {
namespace {

// A string entry; its dword stays 0 and is not used when it is written.
RegistryEntry text(const std::string& key, const std::string& name, const std::string& value) {
    return {key, name, RegType::Sz, value, 0};
}

RegistryEntry dword(const std::string& key, const std::string& name, int32_t value) {
    return {key, name, RegType::Dword, {}, value};
}

// Reads the setting as Cell gives its number and rounds it with nearbyint, which under the default
// rounding mode goes to nearest with ties to even: "150.5" gives "150" and "-2.7" gives "-3". The
// range is checked on the rounded double before the cast, because converting an out-of-range
// double to int32_t is undefined.
std::string integerText(const std::string& setting) {
    double v = Cell(setting).Number();
    double r = std::nearbyint(v);
    if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max())
        throw ConversionError("\"" + setting + "\" is out of range");
    return std::to_string(static_cast<int32_t>(r));
}

} // namespace

std::vector<RegistryEntry> WindowBoxEntries(const std::string& keySetName, WindowBox box,
                                            const std::array<std::string, 4>& texts) {
    // The box's key is the key set's key followed by the box's own sub-key.
    const std::string key = KeySetKey(keySetName) + BoxRegistryKey(box);
    // texts must be in the order left, top, width, height, and StartAuto is written last as
    // TriggerIdle.
    return {text(key, regvalue::BoxLeft, texts[0]), text(key, regvalue::BoxTop, texts[1]),
            text(key, regvalue::BoxWidth, texts[2]), text(key, regvalue::BoxHeight, texts[3]),
            dword(key, regvalue::StartAuto, TriggerIdle)};
}

std::vector<RegistryEntry> RegistryDefaultEntries(const RegistryDefaultsInput& in) {
    using namespace regvalue;
    const std::string set = KeySetKey(in.keySetName);
    const std::string pictures = set + PicturesSubkey;
    const std::string cam = set + CamSubkey;
    std::vector<RegistryEntry> e;
    e.push_back(dword(GlobalKey, ScreenWidth, in.screenWidth));
    e.push_back(dword(GlobalKey, ScreenHeight, in.screenHeight));
    e.push_back(dword(pictures, PictureTrigger, TriggerIdle));
    // Picture channels 2 to 5 sit under numbered sub-keys of the pictures key, for example
    // pictures + "\3".
    for (const char* n : {"2", "3", "4", "5"})
        e.push_back(dword(pictures + "\\" + n, PictureTrigger, TriggerIdle));
    e.push_back(text(set, ProgramPath, in.programPath));
    e.push_back(text(set, Hidegroup, "x"));
    e.push_back(dword(set, HidegroupAuto, TriggerIdle));
    e.push_back(text(set, Showgroup, "x"));
    e.push_back(dword(set, ShowgroupAuto, TriggerIdle));
    // Channels count from 1 and commands from 0 by their enum value, giving KeyChannelCount ×
    // KeyCommandCount entries.
    for (int channel = 1; channel <= KeyChannelCount; ++channel)
        for (int i = 0; i < KeyCommandCount; ++i) {
            const auto command = static_cast<KeyCommand>(i);
            e.push_back(text(set, KeyCommandValueName(command, channel),
                             KeyCommandStartText(command, channel)));
        }
    // The conversion happens while the list is built, so a bad camera text throws ConversionError
    // before WriteRegistryDefaults writes anything.
    e.push_back(text(cam, CamPosX, integerText(in.camPosX)));
    e.push_back(text(cam, CamPosY, integerText(in.camPosY)));
    e.push_back(text(cam, CamPosZ, integerText(in.camPosZ)));
    e.push_back(dword(cam, CamPosAuto, TriggerIdle));
    e.push_back(text(cam, ZoomCamScale, "0"));
    e.push_back(dword(cam, ZoomCamScaleAuto, TriggerIdle));
    e.push_back(dword(set, Hidewindow, HidewindowIdle));
    e.push_back(text(set, AutohotkeySuspend, "{f11}"));
    e.push_back(text(set, QuitAutohotkeySendkey, "^+!q"));
    e.push_back(text(set, Sendkey, "test"));
    e.push_back(dword(set, SendkeyAuto, TriggerIdle));
    e.push_back(dword(set, ShowDesignModus, TriggerIdle));
    e.push_back(dword(set, ShowMoveModus, TriggerIdle));
    e.push_back(dword(set, SoundOn, TriggerIdle));
    e.push_back(dword(set, SoundOff, TriggerIdle));
    for (const char* n : {AutoHide, ShowInTaskbar, AlwaysOnTop, BorderLess, ShowMenu, IdleModus,
                          ShowAxis, ShowHint})
        e.push_back(dword(set, n, SettingIdle));
    return e;
}

void WriteRegistryEntries(const std::vector<RegistryEntry>& entries) {
    // The batch is opened before the first write, so every entry belongs to the one batch that
    // Commit finishes.
    RegBatch batch;
    for (const RegistryEntry& e : entries) {
        // Only Dword entries use the integer; entries of any other type are written as strings.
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
    // EntriesOf tells which settings hold this box's left, top, width and height, and they are
    // passed in that order.
    const BoxEntries e = EntriesOf(box);
    WriteRegistryEntries(WindowBoxEntries(keySetName, box,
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
    // The camera entries are kept as raw text here; RegistryDefaultEntries converts them later and
    // may throw.
    in.camPosX = settings.Text(Setting::CamPosX);
    in.camPosY = settings.Text(Setting::CamPosY);
    in.camPosZ = settings.Text(Setting::CamPosZ);
    return in;
}

} // namespace tolvane
