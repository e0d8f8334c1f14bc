#pragma once
// Regenerates the whole key-file text from the live key set: the header blocks kept at
// start-up, the settings as they are now, and every key's record with its fields line rebuilt
// from the key's scene object, so that what was changed on screen reaches the file. The text
// goes to the text editor, where the user may still edit it before it is saved.
#include "core/Settings.h"

#include <optional>
#include <string>
#include <vector>

namespace tolvane {

class TForm3;
class TForm7;
namespace scene {
class Camera;
}

// 1 asks the next writer run to append copies of a key range; the writer clears it.
extern int CreateNewFlag;

inline constexpr const char* MsgSeeKeyFile = "error, see qb file";

// What the writer reads besides the key table and the settings.
struct KeyWriterInput {
    double cameraX = 0, cameraY = 0, cameraZ = 0; // the camera's position in scene units
    int volume = 0;                               // 0..10
    int transparency = 255;                       // 0..255
    ScreenInfo screen;
    std::string firstKeyText = "1", lastKeyText = "1", copyCountText = "1";
};

struct KeyWriterOutput {
    std::vector<std::string> lines; // what was written; all lines unless `error` is set
    // Set when the writer stopped early; the text to show the user. `closeDesign` when the
    // settings could not be written (the design window closes).
    std::optional<std::string> error;
    bool closeDesign = false;
};

struct CopyRange {
    int first = 0, last = 0, copies = 0;
};
// Copies of keys first..last, `copies` times, that the key set can take: an ordinary key range
// and at most MaxKeys records in all. The range, or the message to show ("error, ...").
std::optional<std::string> CheckCopyRange(const std::string& firstKeyText,
                                          const std::string& lastKeyText,
                                          const std::string& copyCountText,
                                          CopyRange* range = nullptr);

// Why a whole-number field that the writer makes from a key's object (a position, a size, a
// transparency, a radius in hundredths) cannot be written: no finite number, or outside the
// range the reader takes back. Nothing when it fits.
std::optional<std::string> FieldRangeRefusal(double value);

// The text of an angle: shortest form that reads back as the same single-precision value,
// "." as the decimal point whatever the locale ("30", "12.5", "3.5e-06").
std::string AngleText(float degrees);

// What the reader built a key's object from where the key's own fields line stopped short:
// how many fields the line has, and the group and the mesh's polygon mode and file it took
// from earlier records.
struct KeyReaderFields {
    size_t ownCount = 0;
    std::string group, polygonMode, meshFile;
};

// Rebuilds key k's fields line from its scene object, refreshing its KeyFields cells and
// KeyLines(k, LineFields); returns the stored line unchanged when the key has no object. The shape
// is the object's, also when the key's own line stopped before it. Throws std::runtime_error
// (naming the key) for an angle that is no number or a position or size that leaves the
// range of a field; the key's cells are then unchanged.
std::string RebuildFieldsLine(int key, const KeyReaderFields& reader);
// The same, with the reader's fields worked out from the stored lines of keys 1 to k.
std::string RebuildFieldsLine(int key);

// The settings line as the writer writes it from the settings table (position words where
// they fit). Throws ConversionError when a window-box value is not a number.
std::string BuildSettingsLine(const SettingsTable& settings, const ScreenInfo& screen);

// The complete key-file text, line by line. Refreshes settings 5, 14 (to 1), 15, 16, 17 and
// 22 from `input`, and sets 14 back to 0 at the end (design mode keeps the window off the
// top). Copies are appended when CreateNewFlag is 1. On a refused or failed run the output
// holds the lines made so far, `error` says why, and RecordCount and CreateNewFlag are left
// as they were.
KeyWriterOutput WriteKeyFileLines(const KeyWriterInput& input);

// The design window's "Reload" without a message: runs the writer on the live windows and,
// when it ran to the end, puts the text into the text editor's memo. A failed run leaves the
// memo as it was and returns the message to show; when the settings could not be written the
// design window has been closed.
std::optional<std::string> ReloadKeyFileText(TForm3& design, TForm7& editor,
                                             const scene::Camera& camera, const ScreenInfo& screen);

// `TForm3.Button5Click`: ReloadKeyFileText, showing its message. Returns false when it stopped
// early.
bool KeyFileWriter(TForm3& design, TForm7& editor, const scene::Camera& camera,
                   const ScreenInfo& screen);

} // namespace tolvane
