#include "core/Startup.h"

#include "core/FieldList.h"
#include "core/KeyFileFaults.h"
#include "core/KeyFileHeader.h"
#include "core/KeyFileReader.h"
#include "core/KeyFileText.h"
#include "core/KeySave.h"
#include "core/KeyScene.h"
#include "core/KeySounds.h"
#include "core/KeyTable.h"
#include "core/ProgramPaths.h"
#include "core/RegistryDefaults.h"
#include "core/RestartScript.h"
#include "core/StartupTiming.h"
#include "core/TextPath.h"
#include "core/WorkDir.h"
#include "forms/MainScene.h"
#include "forms/TForm1.h"
#include "platform/files/KeySetFile.h"
#include "platform/registry/RegStore.h"
#include "platform/report/Report.h"
#include "platform/scene/Viewer.h"
#include "platform/ui/Align.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ProgramEnd.h"

#include <QTimer>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace tolvane {

int StartupProgress = 0;

namespace {

namespace fs = std::filesystem;

ScriptPlace startedPlace;

// How start-up ends when it fails: the message (none for the silent failures), the pause in
// seconds, and what went wrong: the file, line, key or field to fix. The message box shows it
// as a second line under the message, and the log line carries it too.
struct StartupAbort {
    std::optional<std::string> message;
    double pause = 0;
    std::string detail;
};

std::string inQuotes(const std::string& text) {
    return "\"" + text + "\"";
}

// "line 5 of "/home/me/Keys.txt"": where a header line is, as the user counts lines.
std::string keyFileLine(const TForm1& form, int index) {
    return "line " + std::to_string(index + 1) + " of " + inQuotes(form.KeyFilePath);
}

// A header line the key file does not have.
const std::string& lineAt(const std::vector<std::string>& lines, size_t index) {
    if (index >= lines.size())
        throw MissingHeaderLine("the key file has no line " + std::to_string(index + 1) +
                                " (it has " + std::to_string(lines.size()) + ")");
    return lines[index];
}

// Phases 1 and 5 to 9 share one rule: the key-file reader's own messages stand; any other
// failure ends start-up with the picture message.
template <class Body> void laterPhase(Body body) {
    try {
        body();
    } catch (const StartupAbort&) {
        throw;
    } catch (const KeyFileError& e) {
        throw StartupAbort{e.what(), StartupErrorPause, e.Detail()};
    } catch (const std::exception& e) {
        throw StartupAbort{MsgRecordsFailed, StartupErrorPause, e.what()};
    }
}

// Phase 1: the sound manager hears at `hoofd1`.
void linkScene(MainScene& scene) {
    laterPhase([&] { scene.SyncSoundPositions(); });
}

// Phase 2: the key file next to the program.
void loadKeyFile(TForm1& form, MainScene& scene, const StartupLinks& links) {
    try {
        form.ProgramPath = ProgramPath(links.argv0);
        form.KeyFilePath = KeyFilePathFor(form.ProgramPath);
        // From here on every message box says which key set speaks.
        SetProgramCaption(KeySetNameFor(form.KeyFilePath));
        std::string why;
        std::optional<std::vector<std::string>> lines = LoadKeyFileLines(form.KeyFilePath, &why);
        if (!lines)
            throw StartupAbort{MsgCannotOpenFile, StartupErrorPause,
                               "the key file, named after the program and beside it: " + why};
        form.KeyFileLines = std::move(*lines);
        const std::string& tagLine = lineAt(form.KeyFileLines, 0);
        if (tagLine.substr(0, 2) != "qb")
            throw StartupAbort{MsgNotATolvaneProg, 0,
                               keyFileLine(form, 0) + " reads " + inQuotes(tagLine)};
        // A save killed half way left its temporary file beside the key file: it goes now,
        // not only at the next save.
        if (const TextPathResult file = ResolveTextPath(form.KeyFilePath, StartDirectory());
            file.ok())
            RemoveDeadSaveTemporaries(file.path);
        // Nothing of the window shows before the deferred start gives it its box.
        form.setGeometry(0, 0, 0, 0);
        form.ShowOBJTimer1->SetInterval(200);
        scene.physik1.SetTimeScale(0.8);
    } catch (const StartupAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw StartupAbort{MsgInProg, StartupErrorPause,
                           inQuotes(form.KeyFilePath) + ": " + e.what()};
    }
}

// Phase 3: the key set's name and the idle pictures.
void loadIdlePictures(TForm1& form) {
    try {
        KeySetName = KeySetNameFor(form.KeyFilePath);
        const std::pair<ui::Image*, const char*> pictures[] = {{form.Image1, IdleShowPicture},
                                                               {form.Image2, IdleHidePicture}};
        for (const auto& [image, name] : pictures) {
            TextPathResult file = ResolveTextPath(name, StartDirectory());
            if (!file.ok())
                throw StartupAbort{MsgIdlePicture, StartupErrorPause,
                                   inQuotes((StartDirectory() / name).string()) + ": " +
                                       file.error};
            const FileBytes picture = ReadKeySetFile(file.path, KeySetFileKind::Picture);
            if (!picture.ok())
                throw StartupAbort{MsgIdlePicture, StartupErrorPause, picture.why};
            if (!image->LoadFromBytes(picture.bytes))
                throw StartupAbort{MsgInProg, StartupErrorPause,
                                   inQuotes(file.path.string()) +
                                       " is no picture this program reads"};
        }
    } catch (const StartupAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw StartupAbort{MsgInProg, StartupErrorPause, e.what()};
    }
}

// The work directory, wiped and made anew by this start and held open while start-up writes
// into it.
WorkDirHandle remakeWorkDir(TForm1& form, const std::vector<std::string>& lines) {
    const std::string& rootLine = lineAt(lines, WorkDirRootLineIndex);
    form.WorkDir = rootLine + "\\" + KeySetName;
    WorkDirRemake dir = RemakeOwnWorkDir(
        rootLine, KeySetName, StartDirectory(), ProcessProtectedFolders(form.ProgramPath),
        [&lines] { return ScriptNamesOfRecords(lines, KeySetName); });
    if (dir.error)
        throw StartupAbort{*dir.error, StartupErrorPause,
                           "the work directory is the folder on " +
                               keyFileLine(form, WorkDirRootLineIndex) +
                               " with the key set's name under it"};
    return std::move(dir.dir);
}

// A window box's values must be numbers (a left or top may also be a position word; one of the
// wrong field has its own message): a typo found here is named with its line and value, where
// later it would end start-up naming neither, or fail when the box is first used.
void checkWindowBoxes(const TForm1& form) {
    struct BoxValue {
        Setting entry;
        const char* name;
        bool corner; // a left or top
    };
    static const BoxValue values[] = {
        {Setting::MaxWindowLeft, "left", true},
        {Setting::MaxWindowTop, "top", true},
        {Setting::MaxWindowWidth, "width", false},
        {Setting::MaxWindowHeight, "height", false},
        {Setting::MinWindowLeft, "collapsed left", true},
        {Setting::MinWindowTop, "collapsed top", true},
        {Setting::MinWindowWidth, "collapsed width", false},
        {Setting::MinWindowHeight, "collapsed height", false},
    };
    static const std::set<std::string> positionWords = {"left", "right", "center", "top", "bottom"};
    for (const BoxValue& v : values) {
        const Cell& cell = Settings[v.entry];
        if (cell.TryNumber() || (v.corner && positionWords.count(cell.Text())))
            continue;
        throw StartupAbort{MsgInProg, StartupErrorPause,
                           keyFileLine(form, SettingsLineIndex) + ", value " +
                               std::to_string(static_cast<int>(v.entry)) + " (" + v.name +
                               "): " + inQuotes(cell.Text()) + " is not a whole number" +
                               (v.corner ? " nor a position word" : "")};
    }
}

// A flag (1 on, 0 off) that holds a letter reads as off, which is seldom what the letter
// meant; the key set still starts, and the fault is shown with the others of the start, in the
// words a window box value that is no number gets.
std::vector<KeyFileFault> flagFaults() {
    struct Flag {
        Setting entry;
        const char* name;
    };
    static const Flag flags[] = {
        {Setting::AutoHide, "AutoHide"},
        {Setting::IdleModus, "IdleModus"},
        {Setting::ShowInTaskbar, "ShowInTaskbar"},
        {Setting::AlwaysOnTop, "AlwaysOnTop"},
        {Setting::BorderLess, "BorderLess"},
        {Setting::ShowMenu, "ShowMenu"},
        {Setting::ShowAxis, "ShowAxis"},
        {Setting::ShowHint, "ShowHint"},
        {Setting::FolowToTheMousePointer, "FolowToTheMousePointer"},
        {Setting::PinShowmenu, "PinShowmenu"},
    };
    std::vector<KeyFileFault> faults;
    for (const Flag& f : flags) {
        const Cell& cell = Settings[f.entry];
        // An empty flag (a settings line cut short) reads as off, as it always has.
        if (cell.Text().empty() || cell.TryNumber())
            continue;
        faults.push_back({SettingsLineIndex, MsgInProg,
                          ", value " + std::to_string(static_cast<int>(f.entry)) + " (" + f.name +
                              "): " + QuotedFileText(cell.Text()) +
                              " is not a number: a flag is 1 (on) or 0 (off)"});
    }
    return faults;
}

void startTouchTimer(TForm1& form) {
    // An entry that is no number counts as 0: the touch return stays off.
    const double v = Settings[Setting::PosMousePointerRespons].TryNumber().value_or(0);
    if (v == 0)
        return;
    form.PosMousePointerResponsTimer1->SetEnabled(true);
    if (v > 1000)
        form.PosMousePointerResponsTimer1->SetInterval(1000);
    else if (v > 0 && v < 1000)
        form.PosMousePointerResponsTimer1->SetInterval(static_cast<int>(v));
}

// Phase 4: work directory, settings, window boxes and interpreter. Its failures are silent,
// except for a hive that cannot be opened, the refused work directory, a window box value that
// is no number, a wrong position word and a missing interpreter. A flag that holds a letter is
// added to `faults`.
WorkDirHandle prepareKeySet(TForm1& form, const StartupLinks& links,
                            std::vector<KeyFileFault>& faults) {
    // Every step from here on writes to the registry. A hive that cannot be opened would end
    // the start silently at the first write, and leave the close handler to fail on `quit`:
    // say instead which hive it is and why, before anything is made.
    if (std::string why; !RegOpenHive(&why))
        throw StartupAbort{MsgInProg, StartupErrorPause, why};
    try {
        // The name is bytes of the file system, shown as the key file's text is (Latin-1): a
        // name from another system keeps every letter instead of turning into replacement
        // characters.
        form.setWindowTitle(ui::FromBytes(MainCaptionPrefix + KeySetName));
        const std::vector<std::string>& lines = form.KeyFileLines;
        WorkDirHandle workDir = remakeWorkDir(form, lines);
        for (ui::Panel* p : {form.Panel4, form.Panel5, form.Panel6, form.Panel7})
            p->hide();
        Settings.Load(ParseFieldList(lineAt(lines, SettingsLineIndex)));
        for (KeyFileFault& fault : flagFaults())
            faults.push_back(std::move(fault));
        checkWindowBoxes(form);
        WriteWindowBoxCopy(KeySetName, Settings, WindowBox::Expanded);
        ui::SetAlign(form.Panel11, ui::Align::Client);
        StartupProgress = 100;
        WriteWindowBoxCopy(KeySetName, Settings, WindowBox::Collapsed);
        WorkArea workArea;
        for (WindowBox box : {WindowBox::Expanded, WindowBox::Collapsed})
            if (std::optional<std::string> error =
                    ResolvePositionWords(Settings, box, links.screen, workArea))
                throw StartupAbort{
                    *error, PositionWordPauseSeconds,
                    keyFileLine(form, SettingsLineIndex) + ", fields " +
                        (box == WindowBox::Expanded ? "1 to 4" : "7 to 10") +
                        ": a left field takes a number, left, right or center; a top field a "
                        "number, top, bottom or center"};
        for (WindowBox box : {WindowBox::Expanded, WindowBox::Collapsed})
            ClampBoxEntries(Settings, box, links.screen);
        startTouchTimer(form);
        lineAt(lines, 11); // the header blocks up to line 11 come first
        std::optional<FoundInterpreter> found = FindInterpreter(
            links.interpreterLocations, [&] { return lineAt(lines, InterpreterLineIndex); },
            StartDirectory());
        if (!found) {
            std::string looked;
            for (const fs::path& place : links.interpreterLocations)
                looked += inQuotes(place.string()) + ", ";
            throw StartupAbort{MsgNoInterpreter, StartupErrorPause,
                               "no " + std::string(InterpreterFileName) + " at " + looked +
                                   "nor at " + keyFileLine(form, InterpreterLineIndex) + ": " +
                                   inQuotes(lines[InterpreterLineIndex])};
        }
        StoreHeaderBlocks(lines, found->text);
        form.AutoHotkeyPath = found->text;
        startedPlace = ScriptPlace{workDir.Path(), found->path.string()};
        return workDir;
    } catch (const StartupAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw StartupAbort{std::nullopt, 0, e.what()};
    }
}

// Phase 5: the key records, with their scripts, hints, sounds and scene objects. The keys that
// cannot be built or run are added to `faults`.
void readKeys(TForm1& form, MainScene& scene, const WorkDirHandle& workDir,
              std::vector<KeyFileFault>& faults) {
    laterPhase([&] {
        scene.GLSoundLibrary1.SetPathResolver([](const std::string& text) {
            TextPathResult r = ResolveTextPath(text, StartDirectory());
            return r.ok() ? r.path : fs::path();
        });
        KeySceneContext sceneContext{scene.GLDummyCube1, Settings.Text(Setting::StartHiddenGroups),
                                     StartDirectory()};
        KeyReaderContext context;
        context.workDir = workDir.Path();
        context.openWorkDir = &workDir;
        context.keySetName = KeySetName;
        UseKeySounds(context, scene.GLSoundLibrary1);
        context.buildKeyObject = [sceneContext](int key, const ParsedFieldRow& fields,
                                                const std::string& pictureLine) {
            BuildKeyObject(key, fields, pictureLine, sceneContext);
        };
        context.faults = &faults;
        const double began = MillisecondsSinceOrigin();
        ReadKeyRecords(form.KeyFileLines, context);
        ReportKeysRead(MillisecondsSinceOrigin() - began);
    });
}

// Phase 6: the start sound, after every key sound.
void loadStartSound(MainScene& scene) {
    try {
        sound::AddResult r = scene.GLSoundLibrary1.Add(StartSoundFile);
        const std::string file = inQuotes((StartDirectory() / "2 sounds" / "intro.wav").string());
        if (r.status == sound::AddStatus::CannotOpen)
            throw StartupAbort{MsgStartSound, StartupErrorPause,
                               file + " is missing or not a readable file"};
        if (!r.Ok())
            throw StartupAbort{MsgSoundFile, StartupErrorPause, file + ": " + r.why};
    } catch (const StartupAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw StartupAbort{MsgSoundFile, StartupErrorPause, e.what()};
    }
}

// Phases 7 to 9: zoom and registry defaults, restart.ahk, the start script.
void finish(TForm1& form, MainScene& scene, const StartupLinks& links,
            const WorkDirHandle& workDir) {
    laterPhase([&] {
        scene.GLCamera1->SetSceneScale(
            static_cast<float>(Settings.Real(Setting::ZoomCamScale) / 100));
        WriteRegistryDefaults(DefaultsInputFrom(KeySetName, Settings, links.screen.width,
                                                links.screen.height, form.ProgramPath));
    });
    laterPhase([&] { WriteRestartScript(workDir, KeySetName); });
    laterPhase([&] { RunScript(startedPlace, KeySetName, KeyScriptExts[RecordCount]); });
}

// A start's faults in the order of the key file: the flags and the records' own come first,
// the sounds as the reading met them.
void sortFaults(std::vector<KeyFileFault>& faults) {
    std::stable_sort(faults.begin(), faults.end(),
                     [](const KeyFileFault& a, const KeyFileFault& b) { return a.line < b.line; });
}

// Every fault of the start on the log, one line each.
void logFaults(const std::vector<KeyFileFault>& faults, const std::string& keyFilePath) {
    for (const KeyFileFault& fault : faults) {
        std::string line = FaultText(fault, keyFilePath);
        line.replace(line.find('\n'), 1, ": ");
        ReportOnStderr("tolvane: " + line);
    }
}

} // namespace

std::vector<fs::path> DefaultInterpreterLocations(const std::string& programPath) {
    std::vector<fs::path> places{fs::path(programPath).parent_path() / InterpreterFileName};
#ifdef TOLVANE_INSTALLED_AHK
    places.emplace_back(TOLVANE_INSTALLED_AHK);
#endif
    return places;
}

std::optional<FoundInterpreter> FindInterpreter(const std::vector<fs::path>& locations,
                                                const std::function<std::string()>& line12,
                                                const fs::path& startDir) {
    std::error_code ec;
    for (const fs::path& place : locations)
        if (!place.empty() && fs::is_regular_file(place, ec))
            return FoundInterpreter{place.string(), place};
    const std::string text = line12();
    TextPathResult file = ResolveTextPath(text, startDir);
    if (file.ok() && fs::is_regular_file(file.path, ec))
        return FoundInterpreter{text, file.path};
    return std::nullopt;
}

bool FormCreate(TForm1& form, MainScene& scene, const StartupLinks& links) {
    form.FrameHidden = [] { return Settings.Flag(Setting::BorderLess); };
    // What does not stop the start, shown together once start-up has gone as far as it goes.
    std::vector<KeyFileFault> faults;
    try {
        linkScene(scene);
        loadKeyFile(form, scene, links);
        loadIdlePictures(form);
        const WorkDirHandle workDir = prepareKeySet(form, links, faults);
        readKeys(form, scene, workDir, faults);
        loadStartSound(scene);
        finish(form, scene, links, workDir);
    } catch (const StartupAbort& abort) {
        // One line for the log, also when the screen stays silent: the box's message (which
        // may be all it says, "error, drive C: is not mapped ...") and what to fix.
        std::ostringstream line;
        line << "tolvane: start-up ended, pause " << abort.pause << " s: ";
        if (abort.message)
            line << *abort.message << (abort.detail.empty() ? "" : " -- ");
        line << abort.detail;
        ReportOnStderr(line.str());
        sortFaults(faults);
        logFaults(faults, form.KeyFilePath);
        if (abort.message) {
            std::string text =
                abort.detail.empty() ? *abort.message : *abort.message + "\n" + abort.detail;
            // The faults found before it, in the same box: one box for the start.
            if (!faults.empty()) {
                const size_t room =
                    text.size() + 2 < MessageTextLimit ? MessageTextLimit - text.size() - 2 : 0;
                text += "\n\n" + FaultsBoxText(faults, form.KeyFilePath, room);
            }
            ShowMessage(ProgramCaption(), text);
        }
        if (abort.pause > 0)
            Pause(abort.pause);
        MarkErrorEnd();
        form.close();
        return false;
    }
    // The key set starts as far as its faults let it; the user learns them all in one box.
    sortFaults(faults);
    logFaults(faults, form.KeyFilePath);
    if (!faults.empty())
        ShowMessage(ProgramCaption(), FaultsBoxText(faults, form.KeyFilePath, MessageTextLimit));
    // The view's GL set-up and first draw happen during the deferred start's wait, while the
    // window is still unmapped, instead of in the first frame shown (nothing becomes visible:
    // the view draws into its own offscreen buffer).
    if (scene::Viewer* viewer = scene.GLSceneViewer1)
        QTimer::singleShot(0, viewer, [viewer] { viewer->Prepare(); });
    ReportStartupDone();
    return true;
}

void FormClose(TForm1&) {
    QuitScriptsOnClose(KeySetName);
}

const ScriptPlace& KeySetScriptPlace() {
    return startedPlace;
}

} // namespace tolvane
