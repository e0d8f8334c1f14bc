// The program started as a user starts it: a good key set comes up (caption, work directory,
// registry defaults, start script last), also when its file names hold Latin-1 bytes, and every
// broken key set ends with its message, its pause and a failure status, without starting
// anything.
#include "core/RegistryDefaults.h"
#include "e2e_support/Hive.h"
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"
#include "e2e_support/XWindows.h"
#include "program/CloseRequest.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <optional>

using namespace tolvane::e2e;

namespace {

// Pauses last this share of their time: 100 s become 1 s, 5 s become 50 ms.
constexpr double PauseScale = 0.01;

std::string PauseLine(double seconds) {
    return "pause " + std::to_string(static_cast<int>(seconds)) + " s";
}

bool HasWindowTitled(ProgramRun& run, const std::string& title) {
    for (const XWindow& w : run.Windows())
        if (w.title == title)
            return true;
    return false;
}

// The values every start writes, as the hive should hold them after a start of `f`.
std::vector<tolvane::RegistryEntry> ExpectedDefaults(const KeySetFixture& f,
                                                     const std::array<std::string, 26>& s) {
    using namespace tolvane;
    std::vector<RegistryEntry> all =
        WindowBoxEntries(f.Name(), WindowBox::Expanded, {s[0], s[1], s[2], s[3]});
    for (RegistryEntry& e :
         WindowBoxEntries(f.Name(), WindowBox::Collapsed, {s[6], s[7], s[8], s[9]}))
        all.push_back(e);
    RegistryDefaultsInput in;
    in.keySetName = f.Name();
    in.programPath = f.ProgramPath().string();
    in.camPosX = s[14];
    in.camPosY = s[15];
    in.camPosZ = s[16];
    for (RegistryEntry& e : RegistryDefaultEntries(in))
        all.push_back(e);
    return all;
}

TEST(Startup, GoodKeySetStarts) {
    KeySetFixture f("My Keys");
    AddOneKeyOfEveryShape(f.keys);
    f.env["TOLVANE_TIMING"] = "1";
    f.Write();
    // A work directory an earlier run made (it carries the marker) is emptied whatever the
    // scripts left in it.
    WriteBytes(f.WorkDir() / ".tolvane-workdir", "");
    WriteBytes(f.WorkDir() / "stale.txt", "from an earlier run");
    WriteBytes(f.WorkDir() / "old" / "deeper.txt", "from an earlier run");

    ProgramRun run(f);
    ASSERT_TRUE(run.WaitFor([&] { return !f.Starts().empty(); })) << run.Stderr();
    EXPECT_TRUE(run.WaitForStderr("tolvane: startup-done "));
    ASSERT_TRUE(run.WaitForWindow(f.Caption()).has_value()) << run.Stderr();
    EXPECT_EQ(f.Caption(), "Tolvane 1.0            -              My Keys");
    EXPECT_TRUE(HasWindowTitled(run, f.Caption()));
    EXPECT_TRUE(run.WaitForStderr("tolvane: first-frame "));
    EXPECT_TRUE(f.Messages().empty());

    const std::vector<std::string> scripts{".tolvane-workdir", "My Keys.ahk", "key1.ahk",
                                           "key2.ahk",         "key3.ahk",    "key4.ahk",
                                           "key5.ahk",         "key6.ahk",    "restart.ahk"};
    EXPECT_EQ(f.WorkDirNames(), scripts);

    // The start script is the one program started, after restart.ahk was written.
    const std::vector<StartRecord> starts = f.Starts();
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(starts[0].argv.size(), 2u);
    EXPECT_EQ(fs::path(starts[0].argv[1]), f.WorkDir() / "My Keys.ahk");
    ASSERT_TRUE(starts[0].scriptFolder.has_value());
    EXPECT_EQ(*starts[0].scriptFolder, scripts);

    Hive hive(f.HivePath());
    EXPECT_EQ(hive.Values(Hive::KeySetKey(f.Name()) + "\\KeyHintText").size(),
              7u); // six keys and the end record (an empty hint)
    const std::vector<tolvane::RegistryEntry> defaults = ExpectedDefaults(f, f.keys.settings);
    EXPECT_EQ(defaults.size(), 70u); // with the hint texts: the 71 rows
    for (const tolvane::RegistryEntry& e : defaults) {
        SCOPED_TRACE(e.keyPath + " " + e.valueName);
        std::optional<tolvane::RegValue> v = hive.Value(e.keyPath, e.valueName);
        ASSERT_TRUE(v.has_value());
        if (e.valueName == "ZoomCamScale" && e.type == tolvane::RegType::Sz)
            // The deferred start has put the real zoom there since.
            EXPECT_EQ(hive.String(e.keyPath, e.valueName), f.keys.settings[23]);
        else if (e.valueName == "ScreenWidth" || e.valueName == "ScreenHeight")
            EXPECT_GT(hive.Integer(e.keyPath, e.valueName), 0);
        else if (e.type == tolvane::RegType::Dword)
            EXPECT_EQ(hive.Integer(e.keyPath, e.valueName), e.dword);
        else
            EXPECT_EQ(hive.String(e.keyPath, e.valueName), e.text);
    }
    run.Stop();
}

// Closing the main window ends the program normally; its close handler resets the key set's
// quit values on the way out.
TEST(Startup, ClosingTheMainWindowEndsTheProgram) {
    KeySetFixture f("Keys");
    AddOneKeyOfEveryShape(f.keys);
    f.Write();
    ProgramRun run(f);
    std::optional<XWindow> w = run.WaitForWindow(f.Caption());
    ASSERT_TRUE(w.has_value()) << run.Stderr();
    Hive hive(f.HivePath());
    const std::string key = Hive::KeySetKey(f.Name());
    EXPECT_FALSE(hive.Value(key, "quit").has_value());
    ASSERT_TRUE(AskToClose(w->id));
    ASSERT_TRUE(run.WaitForExit(10s)) << run.Stderr();
    ASSERT_TRUE(run.Exit()->exited);
    EXPECT_EQ(run.Exit()->code, 0);
    EXPECT_EQ(hive.Integer(key, "quit"), 0);
    EXPECT_EQ(hive.Integer(key, "restart"), 0);
}

// Started from another folder: pictures, sounds and a relative work-directory line resolve
// against the folder the program was started in, not the program's own.
TEST(Startup, RelativePathsResolveAgainstTheStartFolder) {
    KeySetFixture f("Keys");
    AddOneKeyOfEveryShape(f.keys);
    f.startDir = f.Root() / "elsewhere";
    f.keys.header[8] = "work here";
    f.Write();
    ASSERT_FALSE(fs::exists(f.SetDir() / "1 pictures"));

    ProgramRun run(f);
    ASSERT_TRUE(run.WaitFor([&] { return !f.Starts().empty(); })) << run.Stderr();
    EXPECT_TRUE(f.Messages().empty());
    const fs::path workDir = f.startDir / "work here" / "Keys";
    EXPECT_TRUE(fs::exists(workDir / "restart.ahk"));
    EXPECT_EQ(fs::path(f.Starts()[0].argv[1]), workDir / "Keys.ahk");
    run.Stop();
}

// A key file is bytes, and so are the file names it holds: a picture, a sound and a mesh whose
// names carry Latin-1 bytes ("caf\xe9.png", with the byte E9 on disk) are found under exactly
// those bytes. The key set starts, draws its keys, and a click reaches the sound's file.
TEST(Startup, FileNamesWithLatin1BytesReachTheirFiles) {
    KeySetFixture f("Latin Keys");
    KeySpec plane;
    plane.picture = "1 pictures\\red.png";
    plane.x = "-150";
    KeySpec mesh;
    mesh.shape = Shape::Actor;
    mesh.picture = "1 pictures\\blue.png";
    mesh.mesh = "1 pictures\\pyramid.3ds";
    mesh.sound = "2 sounds\\plain.wav";
    mesh.x = "150";
    f.keys.keys = {plane, mesh};
    f.keys.Setting(22, "5"); // sounds on
    f.Write();
    // The files under byte names (the fixture writes names as UTF-8), the key file naming them.
    struct Renamed {
        std::string KeySpec::*line;
        KeySpec* key;
        std::string name;
    } renamed[] = {
        {&KeySpec::picture, &plane, "1 pictures\\caf\xe9.png"},
        {&KeySpec::sound, &plane, "2 sounds\\d\xe9j\xe0 vu.wav"},
        {&KeySpec::picture, &mesh, "1 pictures\\bl\xe9u.png"},
        {&KeySpec::mesh, &mesh, "1 pictures\\pyr\xe4mide.3ds"},
    };
    for (const Renamed& r : renamed) {
        fs::rename(f.Asset(r.key->*r.line), f.Asset(r.name));
        r.key->*r.line = r.name;
    }
    // The sound holds no sound: the message a click then gives says its file was found and read
    // (a sound file that is not found plays nothing and says nothing).
    WriteBytes(f.Asset(plane.sound), "not a sound");
    f.keys.keys = {plane, mesh};
    f.WriteKeyFile();

    ProgramRun run(f);
    const auto window = run.WaitForWindow(f.Caption());
    ASSERT_TRUE(window.has_value()) << run.Stderr();
    std::optional<QPoint> at;
    EXPECT_TRUE(run.WaitFor([&] {
        at = CentreOf(CaptureWindow(*window), PictureColour("red.png"));
        return at.has_value();
    })) << "the picture is drawn";
    EXPECT_TRUE(f.Messages().empty()) << "every picture and the mesh were found";
    ASSERT_TRUE(at);

    ASSERT_TRUE(ClickAt(window->x + at->x(), window->y + at->y()));
    EXPECT_TRUE(run.WaitFor([&] { return f.Starts().size() == 2; })) << "the key was clicked";
    EXPECT_TRUE(run.WaitFor([&] { return !f.Messages().empty(); }));
    ASSERT_EQ(f.Messages().size(), 1u);
    EXPECT_EQ(f.Messages()[0].text, "error, no sound file find");
    EXPECT_TRUE(run.Running());
    run.Stop();
}

struct Broken {
    const char* name;
    std::function<void(KeySetFixture&)> breakIt; // after Write()
    std::optional<std::string> message;          // nullopt: no message box
    double pause;                                // seconds before scaling
    bool nameKnown = true; // the close handler resets `quit` and `restart` of the key set
    const char* keySetName = "Keys";
};

class BrokenKeySet : public ::testing::TestWithParam<Broken> {};

// What the message's second line names for each case with a message: the file, line or
// field the user has to fix.
std::string FixNamed(const std::string& name) {
    static const std::map<std::string, std::string> fixes = {
        {"MissingKeyFile", "set/Keys.txt: No such file"},
        {"KeyFileIsAPipe", "set/Keys.txt: not a regular file"},
        {"KeyFileLinksToDevZero", "set/Keys.txt: not a regular file"},
        {"KeyFileOfAGigabyte", "set/Keys.txt: larger than"},
        {"IdlePictureOfAGigabyte", "IdleShow.png: larger than"},
        {"IdlePictureIsAPipe", "IdleHide.png: not a regular file"},
        {"KeyPictureLinksToDevZero", "blue.png"},
        {"KeyPictureOfAGigabyte", "blue.png"},
        {"MeshOfAGigabyte", "pyramid.3ds"},
        {"StartSoundIsAPipe", "intro.wav"},
        {"StartSoundOfAGigabyte", "intro.wav\": it is larger than 64 MB"},
        {"KeySoundOfAGigabyte", "2 sounds\\click.wav: it is larger than 64 MB"},
        {"WorkDirectoryOnAnUnmappedDrive", "line 9 of"},
        {"EmptyKeyFile", "Keys.txt\": the key file has no line 1"},
        {"WrongHeaderTag", "line 1 of"},
        {"MissingIdlePicture", "IdleShow.png"},
        {"WrongPositionWord", "line 5 of"},
        {"NumberTypoInTheWidth", "Keys.txt\", value 3 (width): \"5OO\" is not a whole number"},
        {"NumberTypoInTheCollapsedHeight",
         "Keys.txt\", value 10 (collapsed height): \"6o\" is not a whole number"},
        {"WordTypoInTheLeft",
         "Keys.txt\", value 1 (left): \"centre\" is not a whole number nor a position word"},
        {"NoInterpreter", "no such interpreter"},
        {"MissingStartSound", "intro.wav\" is missing"},
        {"WorkDirectoryIsTheHomeFolder", "line 9 of"},
        {"StartScriptNamedLikeAKeyScript", "rename"},
        {"WorkDirectoryIsSomeoneElsesFolder", "line 9 of"},
        {"WorkDirectoryIsTheProgramItself", "line 9 of"},
        {"WorkDirectoryLineIsEmpty", "line 9 of"},
        {"WorkDirectoryLineIsBlank", "line 9 of"},
        {"WorkDirectoryLineIsTheTop", "line 9 of"},
    };
    const auto it = fixes.find(name);
    return it == fixes.end() ? "(no fix named for this case)" : it->second;
}

TEST_P(BrokenKeySet, EndsWithItsMessagePauseAndStatus) {
    const Broken& c = GetParam();
    KeySetFixture f(c.keySetName);
    AddOneKeyOfEveryShape(f.keys);
    f.env["TOLVANE_TEST_PAUSE_SCALE"] = "0.01";
    f.env["TOLVANE_TIMING"] = "1";
    f.Write();
    c.breakIt(f);

    ProgramRun run(f);
    ASSERT_TRUE(run.WaitForExit(20s)) << run.Stderr();
    ASSERT_TRUE(run.Exit()->exited);
    EXPECT_NE(run.Exit()->code, 0);

    const std::vector<Message> messages = f.Messages();
    if (c.message) {
        ASSERT_EQ(messages.size(), 1u) << run.Stderr();
        // Captioned with the key set's name: with several key sets running, it says which.
        EXPECT_EQ(messages[0].caption, f.Name());
        if (c.message->ends_with(", "))
            EXPECT_TRUE(messages[0].text.starts_with(*c.message)) << messages[0].text;
        else
            EXPECT_EQ(messages[0].FirstLine(), *c.message);
        // Under the message, a line naming what to fix.
        EXPECT_NE(messages[0].Rest().find(FixNamed(c.name)), std::string::npos) << messages[0].text;
        // The log line says both: the message may be all that tells what went wrong.
        EXPECT_NE(run.Stderr().find(messages[0].FirstLine() + " -- "), std::string::npos)
            << run.Stderr();
        EXPECT_NE(run.Stderr().find(FixNamed(c.name)), std::string::npos) << run.Stderr();
    } else {
        EXPECT_TRUE(messages.empty());
    }
    EXPECT_NE(run.Stderr().find("tolvane: start-up ended, " + PauseLine(c.pause)),
              std::string::npos)
        << run.Stderr();
    EXPECT_GE(run.SecondsToExit().value_or(0), c.pause * PauseScale);
    EXPECT_EQ(run.Stderr().find("startup-done"), std::string::npos);
    EXPECT_TRUE(f.Starts().empty());
    EXPECT_TRUE(fs::is_regular_file(f.ProgramPath()));
    // Nothing was made at the top of the file system (where an empty line 9 would put it).
    EXPECT_FALSE(fs::exists(fs::path("/") / f.Name()));

    // The close handler ran: it resets the key set's quit values once the name is known, and
    // writes nothing before.
    Hive hive(f.HivePath());
    const std::string key = Hive::KeySetKey(f.Name());
    if (c.nameKnown) {
        EXPECT_EQ(hive.Value(key, "quit").has_value(), true);
        EXPECT_EQ(hive.Integer(key, "quit"), 0);
        EXPECT_EQ(hive.Integer(key, "restart"), 0);
    } else {
        EXPECT_FALSE(hive.Value(key, "quit").has_value());
    }
}

void Remove(const fs::path& p) {
    fs::remove(p);
}

// Files that are not files, or far too large: start-up must end with the file's message, not
// wait on a pipe or read a device for ever.
void MakePipe(const fs::path& p) {
    fs::remove(p);
    ASSERT_EQ(mkfifo(p.c_str(), 0600), 0);
}
void LinkToDevZero(const fs::path& p) {
    fs::remove(p);
    fs::create_symlink("/dev/zero", p);
}
void MakeSparse(const fs::path& p, std::uintmax_t bytes) {
    fs::resize_file(p, bytes); // sparse: costs no disk
}
constexpr std::uintmax_t GB = 1024u * 1024u * 1024u;

INSTANTIATE_TEST_SUITE_P(
    Startup, BrokenKeySet,
    ::testing::Values(
        Broken{"MissingKeyFile", [](KeySetFixture& f) { Remove(f.KeyFilePath()); },
               "error, in prog, or did not find qb file", 5, false},
        Broken{"KeyFileIsAPipe", [](KeySetFixture& f) { MakePipe(f.KeyFilePath()); },
               "error, in prog, or did not find qb file", 5, false},
        Broken{"KeyFileLinksToDevZero", [](KeySetFixture& f) { LinkToDevZero(f.KeyFilePath()); },
               "error, in prog, or did not find qb file", 5, false},
        Broken{"KeyFileOfAGigabyte", [](KeySetFixture& f) { MakeSparse(f.KeyFilePath(), GB); },
               "error, in prog, or did not find qb file", 5, false},
        Broken{"IdlePictureOfAGigabyte",
               [](KeySetFixture& f) { MakeSparse(f.Asset("IdleShow.png"), GB); },
               "error, did not find idle picture file", 5},
        Broken{"IdlePictureIsAPipe", [](KeySetFixture& f) { MakePipe(f.Asset("IdleHide.png")); },
               "error, did not find idle picture file", 5},
        Broken{"KeyPictureLinksToDevZero",
               [](KeySetFixture& f) { LinkToDevZero(f.Asset("1 pictures\\blue.png")); },
               "error, in prog or can not find picture file", 5},
        Broken{"KeyPictureOfAGigabyte",
               [](KeySetFixture& f) { MakeSparse(f.Asset("1 pictures\\blue.png"), GB); },
               "error, in prog, or did not find qb file", 5},
        Broken{"MeshOfAGigabyte",
               [](KeySetFixture& f) { MakeSparse(f.Asset("1 pictures\\pyramid.3ds"), GB); },
               "error, in prog or can not find picture file", 5},
        Broken{"StartSoundIsAPipe",
               [](KeySetFixture& f) { MakePipe(f.Asset("2 sounds\\intro.wav")); },
               "error, in prog, or did not find [2 sounds\\intro.wav] sound file", 5},
        Broken{"StartSoundOfAGigabyte",
               [](KeySetFixture& f) { MakeSparse(f.Asset("2 sounds\\intro.wav"), GB); },
               "error, in prog, or did not find sound file", 5},
        Broken{"KeySoundOfAGigabyte",
               [](KeySetFixture& f) { MakeSparse(f.Asset("2 sounds\\click.wav"), GB); },
               "error, in prog, or did not find sound file", 5},
        Broken{"EmptyKeyFile", [](KeySetFixture& f) { f.WriteKeyFileText(""); }, "error, in prog.",
               5, false},
        Broken{"WrongHeaderTag",
               [](KeySetFixture& f) {
                   f.keys.header[0] = "QB - Tolvane 1.0";
                   f.WriteKeyFile();
               },
               "error, in prog, or this is not a tolvane prog. or look in the first line it "
               "must be <qb - Tolvane 1.0>",
               0, false},
        Broken{"MissingIdlePicture", [](KeySetFixture& f) { Remove(f.Asset("IdleShow.png")); },
               "error, did not find idle picture file", 5},
        Broken{"WrongPositionWord",
               [](KeySetFixture& f) {
                   f.keys.Setting(1, "top");
                   f.WriteKeyFile();
               },
               "error, top or bottom see qb file", 100},
        // A typo in a window box: with a centred window (the width is needed at once), in the
        // collapsed box (needed only when the window collapses), in a position word.
        Broken{"NumberTypoInTheWidth",
               [](KeySetFixture& f) {
                   f.keys.Setting(1, "center");
                   f.keys.Setting(3, "5OO");
                   f.WriteKeyFile();
               },
               "error, in prog.", 5},
        Broken{"NumberTypoInTheCollapsedHeight",
               [](KeySetFixture& f) {
                   f.keys.Setting(10, "6o");
                   f.WriteKeyFile();
               },
               "error, in prog.", 5},
        Broken{"WordTypoInTheLeft",
               [](KeySetFixture& f) {
                   f.keys.Setting(1, "centre");
                   f.WriteKeyFile();
               },
               "error, in prog.", 5},
        Broken{"NoInterpreter",
               [](KeySetFixture& f) {
                   f.keys.header[12] = (f.Root() / "no such interpreter").string();
                   f.WriteKeyFile();
               },
               "error, in prog did not find AutoHotkey.exe file", 5},
        Broken{"MissingStartSound",
               [](KeySetFixture& f) { Remove(f.Asset("2 sounds\\intro.wav")); },
               "error, in prog, or did not find [2 sounds\\intro.wav] sound file", 5},
        Broken{"FewerThan15Lines",
               [](KeySetFixture& f) {
                   std::string text;
                   std::vector<std::string> lines = f.keys.Lines();
                   for (int i = 0; i < 14; ++i)
                       text += lines[i] + "\r\n";
                   f.WriteKeyFileText(text);
               },
               std::nullopt, 0},
        Broken{"WorkDirectoryIsTheHomeFolder",
               [](KeySetFixture& f) {
                   // The home folder is Root()/Keys: line 8 plus the key-set name names it.
                   f.env["HOME"] = (f.Root() / "Keys").string();
                   WriteBytes(f.Root() / "Keys" / "precious.txt", "mine");
                   f.keys.header[8] = f.Root().string();
                   f.WriteKeyFile();
               },
               "error, ", 5},
        // The start script "key3.ahk" would replace key 3's script.
        Broken{"StartScriptNamedLikeAKeyScript", [](KeySetFixture&) {}, "error, ", 5, true, "key3"},
        Broken{"WorkDirectoryIsSomeoneElsesFolder",
               [](KeySetFixture& f) { WriteBytes(f.WorkDir() / "thesis.odt", "mine"); }, "error, ",
               5},
        Broken{"WorkDirectoryOnAnUnmappedDrive",
               [](KeySetFixture& f) {
                   f.keys.header[8] = "C:\\Tolvane";
                   f.WriteKeyFile();
               },
               "error, drive C: is not mapped (TOLVANE_DRIVE_C)", 5},
        Broken{"WorkDirectoryIsTheProgramItself",
               [](KeySetFixture& f) {
                   f.keys.header[8] = f.SetDir().string();
                   f.WriteKeyFile();
               },
               "error, ", 5},
        // Line 9 as the user counts: the work directory would be made at the top of the file
        // system.
        Broken{"WorkDirectoryLineIsEmpty",
               [](KeySetFixture& f) {
                   f.keys.header[8] = "";
                   f.WriteKeyFile();
               },
               "error, line 9 of the key file is empty: it must name the folder that holds the "
               "work directory",
               5, true, "Tolvane Blank Line Test"},
        Broken{"WorkDirectoryLineIsBlank",
               [](KeySetFixture& f) {
                   f.keys.header[8] = " \t ";
                   f.WriteKeyFile();
               },
               "error, line 9 of the key file is empty: it must name the folder that holds the "
               "work directory",
               5, true, "Tolvane Blank Line Test"},
        // Line 9 "/" with "\" and the name after it reads as a network path ("\\name").
        Broken{"WorkDirectoryLineIsTheTop",
               [](KeySetFixture& f) {
                   f.keys.header[8] = "/";
                   f.WriteKeyFile();
               },
               "error, line 9 of the key file, \"/\", names the top of the file system: it must "
               "name the folder that holds the work directory",
               5, true, "Tolvane Blank Line Test"}),
    [](const ::testing::TestParamInfo<Broken>& info) { return std::string(info.param.name); });

// Asked how to use it, the program prints its usage, naming the key file it reads, and ends
// with status 0: no message box, nothing started, also where it could not start a key set.
TEST(Startup, HelpPrintsTheUsageWithTheKeyFile) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        bool keyFile;
        bool display;
    } cases[] = {
        {"--help", {"--help"}, true, true},
        {"-h", {"-h"}, true, true},
        {"after another argument", {"x", "--help"}, true, true},
        {"no key file beside the program", {"--help"}, false, true},
        {"no display", {"-h"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeySetFixture f("My Keys");
        AddOneKeyOfEveryShape(f.keys);
        f.Write();
        if (!c.keyFile)
            fs::remove(f.KeyFilePath());
        RunSpec help;
        help.argv = {f.ProgramPath().string()};
        help.argv.insert(help.argv.end(), c.arguments.begin(), c.arguments.end());
        help.startDir = f.StartDir();
        help.env = f.Environment();
        if (!c.display)
            help.env.erase("DISPLAY");
        help.outputDir = f.Root() / "run-help";
        fs::create_directories(help.outputDir);
        ProgramRun run(help);
        ASSERT_TRUE(run.WaitForExit()) << run.Stderr();
        ASSERT_TRUE(run.Exit()->exited);
        EXPECT_EQ(run.Exit()->code, 0);
        EXPECT_TRUE(run.Stdout().starts_with("usage: My Keys [--help]\n")) << run.Stdout();
        EXPECT_NE(run.Stdout().find("\n  " + f.KeyFilePath().string() + "\n"), std::string::npos)
            << run.Stdout();
        EXPECT_EQ(run.Stderr(), "");
        EXPECT_TRUE(f.Messages().empty());
        EXPECT_TRUE(f.Starts().empty());
        EXPECT_FALSE(fs::exists(f.WorkDir()));
    }
}

// The home folder of the last case is left as it was.
TEST(Startup, RefusedWorkDirectoryKeepsItsFiles) {
    KeySetFixture f("Keys");
    AddOneKeyOfEveryShape(f.keys);
    f.env["HOME"] = (f.Root() / "Keys").string();
    f.keys.header[8] = f.Root().string();
    f.Write();
    WriteBytes(f.Root() / "Keys" / "precious.txt", "mine");
    ProgramRun run(f);
    ASSERT_TRUE(run.WaitForExit(20s));
    EXPECT_EQ(ReadBytes(f.Root() / "Keys" / "precious.txt"), "mine");
}

// A folder in the work directory's place that the program did not make (no marker, a file of
// the user's in it) stays as it is; start-up names it and fails.
TEST(Startup, ForeignFolderInTheWorkDirectorysPlaceIsKept) {
    KeySetFixture f("Documents");
    AddOneKeyOfEveryShape(f.keys);
    f.Write();
    WriteBytes(f.WorkDir() / "thesis.odt", "mine");
    WriteBytes(f.WorkDir() / "key1.ahk", "also mine");
    ProgramRun run(f);
    ASSERT_TRUE(run.WaitForExit(20s)) << run.Stderr();
    ASSERT_TRUE(run.Exit()->exited);
    EXPECT_NE(run.Exit()->code, 0);
    const std::vector<Message> messages = f.Messages();
    ASSERT_EQ(messages.size(), 1u) << run.Stderr();
    EXPECT_TRUE(messages[0].text.starts_with("error, ")) << messages[0].text;
    EXPECT_NE(messages[0].text.find(f.WorkDir().string()), std::string::npos) << messages[0].text;
    EXPECT_EQ(ReadBytes(f.WorkDir() / "thesis.odt"), "mine");
    EXPECT_EQ(ReadBytes(f.WorkDir() / "key1.ahk"), "also mine");
    EXPECT_EQ(f.WorkDirNames(), (std::vector<std::string>{"key1.ahk", "thesis.odt"}));
    EXPECT_TRUE(f.Starts().empty());
}

// Another user's folder in the work directory's place, in a folder everyone may write into (as
// /tmp is): the program neither wipes nor uses it. It names the folder, pauses and ends with a
// failure; nothing is written into the folder and no script starts.
TEST(Startup, AnotherUsersWorkDirectoryIsNotUsed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing a folder to another user needs the superuser";
    constexpr uid_t otherUser = 65534;
    KeySetFixture f("Keys");
    AddOneKeyOfEveryShape(f.keys);
    f.env["TOLVANE_TEST_PAUSE_SCALE"] = "0.01";
    f.Write();
    fs::create_directories(f.WorkDir());
    fs::permissions(f.WorkRoot(), fs::perms::all | fs::perms::sticky_bit);
    fs::permissions(f.WorkDir(), fs::perms::all);
    ASSERT_EQ(::chown(f.WorkDir().c_str(), otherUser, otherUser), 0);

    ProgramRun run(f);
    ASSERT_TRUE(run.WaitForExit(20s)) << run.Stderr();
    ASSERT_TRUE(run.Exit()->exited);
    EXPECT_EQ(run.Exit()->code, 1);
    const std::vector<Message> messages = f.Messages();
    ASSERT_EQ(messages.size(), 1u) << run.Stderr();
    EXPECT_EQ(messages[0].FirstLine(), "error, the work directory \"" + f.WorkDir().string() +
                                           "\" is not used: it belongs to another user (uid " +
                                           std::to_string(otherUser) + ")");
    EXPECT_NE(run.Stderr().find("tolvane: start-up ended, " + PauseLine(5)), std::string::npos)
        << run.Stderr();
    EXPECT_TRUE(f.WorkDirNames().empty());
    struct stat st {};
    ASSERT_EQ(::stat(f.WorkDir().c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, otherUser);
    EXPECT_EQ(st.st_mode & 07777, 0777u);
    EXPECT_TRUE(f.Starts().empty());
}

// A hive that cannot be opened stops the start; the message says which hive and why, and
// nothing is typed for the scripts' quit hotkey (there is no value to read it from).
TEST(Startup, HiveThatCannotBeOpenedIsNamedWithItsReason) {
    struct Case {
        const char* what;
        std::function<fs::path(KeySetFixture&)> hive; // made ready, returned
        const char* why;
    };
    const Case cases[] = {
        {"a text file",
         [](KeySetFixture& f) {
             WriteBytes(f.Root() / "notes.txt", std::string(4096, 'x'));
             return f.Root() / "notes.txt";
         },
         "not a database"},
        {"in a folder that does not exist",
         [](KeySetFixture& f) { return f.Root() / "no such folder" / "registry.sqlite3"; },
         "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeySetFixture f("Keys");
        AddOneKeyOfEveryShape(f.keys);
        f.Write();
        const fs::path hive = c.hive(f);
        f.env["TOLVANE_REGISTRY"] = hive.string();
        ProgramRun run(f);
        ASSERT_TRUE(run.WaitForExit(20s)) << run.Stderr();
        ASSERT_TRUE(run.Exit()->exited);
        EXPECT_NE(run.Exit()->code, 0);
        const std::vector<Message> messages = f.Messages();
        ASSERT_EQ(messages.size(), 1u) << run.Stderr();
        EXPECT_TRUE(messages[0].text.starts_with("error, ")) << messages[0].text;
        EXPECT_NE(messages[0].Rest().find(hive.string()), std::string::npos) << messages[0].text;
        EXPECT_NE(messages[0].Rest().find(c.why), std::string::npos) << messages[0].text;
        EXPECT_TRUE(f.Starts().empty());
    }
}

} // namespace
