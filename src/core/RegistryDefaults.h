#pragma once
// The registry values every start writes: the window boxes' copies, then the idle defaults of
// every command value, so that a new run never inherits a pending command of the last one.
// Scripts and the pollers rely on the names, texts and types exactly as written here.
#include "core/RegistryPath.h"
#include "core/Settings.h"
#include "platform/registry/RegStore.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvane {

struct RegistryEntry {
    std::string keyPath;
    std::string valueName;
    RegType type = RegType::Sz; // Sz or Dword
    std::string text;
    int32_t dword = 0;
    bool operator==(const RegistryEntry&) const = default;
};

// One window box's copy under its sub-key (BoxRegistryKey): "left", "top", "width", "height"
// with the texts of the settings as read (position words included), then "StartAuto" := 0.
// The expanded box's texts are settings 1 to 4, the collapsed box's 7 to 10.
std::vector<RegistryEntry> WindowBoxEntries(const std::string& keySetName, WindowBox box,
                                            const std::array<std::string, 4>& texts);

struct RegistryDefaultsInput {
    std::string keySetName;
    int screenWidth = 0;
    int screenHeight = 0;
    std::string programPath;
    // Settings 15 to 17 (camera position times 100) as held; written as integers.
    std::string camPosX, camPosY, camPosZ;
};

// The defaults after the key records, in the order written: screen size, picture channels,
// path, groups, the five key channels, camera, window and script hotkeys, switches.
// Throws ConversionError when a camera entry is not a number in the integer range.
std::vector<RegistryEntry> RegistryDefaultEntries(const RegistryDefaultsInput& input);

// Writes entries in order, in one batch. Throws RegistryError.
void WriteRegistryEntries(const std::vector<RegistryEntry>& entries);

// The defaults after the key records, in one batch. Throws RegistryError, ConversionError.
void WriteRegistryDefaults(const RegistryDefaultsInput& input);

// One box's copy from the settings table, with its entries' texts as held (start-up writes the
// expanded box, then the collapsed one, before the position words are resolved). Throws
// RegistryError.
void WriteWindowBoxCopy(const std::string& keySetName, const SettingsTable& settings,
                        WindowBox box);
// The defaults' input with the camera entries of the settings table.
RegistryDefaultsInput DefaultsInputFrom(const std::string& keySetName,
                                        const SettingsTable& settings, int screenWidth,
                                        int screenHeight, const std::string& programPath);

} // namespace tolvane
