// The end-to-end harness itself: the fixture lays out the files it promises, the fake
// interpreter records its starts verbatim, runs are reaped with their status and output, and
// screenshots read back what a window shows.
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"
#include "e2e_support/XWindows.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>

using namespace tolvane::e2e;

namespace {

// Checks the end-to-end test tools against themselves before any test of the program relies on
// them. A KeySetFixture is written to a temporary tree and inspected byte by byte. The fake
// interpreter is started through ProgramRun, and its record of each start is read back with
// Starts. ProgramRun is run against a small colour-window helper to check exit status, captured
// output, window lookup, screenshots and stopping. SpecIn builds each run from a fixture so it
// starts in the fixture's start folder with the fixture's environment, and HasDisplay gates the
// tests that need an X server.
const char* const ColourWindow = TOLVANE_E2E_COLOUR_WINDOW;

// Builds a run that starts in the fixture's start folder with the fixture's environment. Entries
// in `extra` are applied last, so they replace fixture values of the same name. Output is
// collected under "out" in the fixture root.
RunSpec SpecIn(const KeySetFixture& f, std::vector<std::string> argv, Env extra = {}) {
    RunSpec s;
    s.argv = std::move(argv);
    s.startDir = f.StartDir();
    s.env = f.Environment();
    for (auto& [k, v] : extra)
        s.env[k] = v;
    s.outputDir = f.Root() / "out";
    return s;
}

// An unset DISPLAY and an empty one both count as no display.
bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

} // namespace

TEST(KeySetFixture, LaysOutProgramKeyFileAndAssets) {
    KeySetFixture f("My Keys");
    AddOneKeyOfEveryShape(f.keys);
    f.Write();

    // The program, copied under the key set's name and runnable.
    struct stat st {};
    ASSERT_EQ(stat(f.ProgramPath().c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    EXPECT_EQ(fs::file_size(f.ProgramPath()), fs::file_size(BuiltProgram()));
    EXPECT_EQ(f.KeyFilePath(), f.SetDir() / "My Keys.txt");

    // The key file: CR LF after every line, header, settings line, records, end record.
    const std::string text = ReadBytes(f.KeyFilePath()).value();
    // The split below relies on this. Because the text ends in CR LF, every line is followed by
    // one, and no unterminated fragment can be left after the last.
    ASSERT_TRUE(text.ends_with("\r\n"));
    std::vector<std::string> lines;
    // Splits on CR LF only. Each piece runs from `start` to the next CR LF, and `start` then moves
    // past those two bytes.
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find("\r\n", start);
        // Any text after the last CR LF would show up here as a missing terminator.
        ASSERT_NE(end, std::string::npos);
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // A lone CR or LF inside a line would mean a line ending other than CR LF slipped into the
    // file.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    // 15 + 60 + 10 = 85 lines, so valid indices run from 0 to 84. The last expected entry, index
    // 84, is the empty line that closes the end record.
    ASSERT_EQ(lines.size(), 15u + 6 * 10 + 10); // 6 keys of 2 script lines, end record of 2
    const std::pair<size_t, std::string> expected[] = {
        {0, "qb - Tolvane 1.0"},
        {4, std::string("0,0,400,300,255,0,0,0,60,60,,0,1,1,0,0,1000,1,0,0,0,0,0,100,0,0;") +
                SettingsComment},
        {8, f.WorkRoot().string()},
        {12, FakeInterpreter().string()},
        {15, "1 pictures\\red.png"},
        {16, "2 sounds\\click.wav"},
        {17, ""},
        {18, "a,-250,0,0,80,80,255,0,0,0,1,0,0,0,0,,,1,1;[XTiles],[YTiles]"},
        {19, ".ahk"},
        {20, ">>>"},
        {21, "; key 1 of the test set"},
        {22, "MsgBox, key 1"},
        {23, "<<<"},
        {24, ""},
        {28, "a,-150,0,0,80,80,255,0,0,0,2,0,0,0,0,,,0,50,0,360;"
             "[InnerRadius],[OuterRadius],[StartAngle],[SweepAngle]"},
        {38, "a,-50,0,0,80,80,80,0,0,0,3,0,0,0,0,,;"},
        {68, "a,250,0,0,4000,4000,4000,0,0,0,6,0,0,0,0,,,1,1 pictures\\pyramid.3ds;"
             "[1=pmFill,2=pmLines,3=pmPoints],[colourfile lokated in directory (1 picture/)]"},
        {75, "1 pictures\\none"},
        {79, ".ahk start script"},
        {80, ">>>"},
        {81, "; start script of the test set"},
        {83, "<<<"},
        {84, ""},
    };
    // Only the listed indices are compared. The lines in between are checked by count alone.
    for (const auto& [n, line] : expected)
        EXPECT_EQ(lines.at(n), line) << "line " << n;

    // Pictures of the colour their name says, the mesh, the sounds.
    const std::pair<std::string, QColor> pictures[] = {
        {"1 pictures/red.png", QColor(255, 0, 0)},  {"1 pictures/green.png", QColor(0, 255, 0)},
        {"1 pictures/blue.png", QColor(0, 0, 255)}, {"1 pictures/cyan.png", QColor(0, 255, 255)},
        {"IdleShow.png", QColor(0, 0, 128)},        {"IdleHide.png", QColor(128, 0, 0)},
    };
    // Only the centre pixel is compared, so the check does not depend on the picture's size.
    for (const auto& [name, colour] : pictures) {
        QImage img(QString::fromStdString((f.SetDir() / name).string()));
        ASSERT_FALSE(img.isNull()) << name;
        EXPECT_EQ(QColor(img.pixel(img.width() / 2, img.height() / 2)), colour) << name;
    }
    Assimp::Importer importer;
    // No post-processing flags are passed, so the face count is read as the file stores it.
    const aiScene* mesh = importer.ReadFile((f.SetDir() / "1 pictures/pyramid.3ds").string(), 0);
    ASSERT_NE(mesh, nullptr) << importer.GetErrorString();
    ASSERT_EQ(mesh->mNumMeshes, 1u);
    EXPECT_EQ(mesh->mMeshes[0]->mNumFaces, 6u);
    for (const char* sound : {"2 sounds/click.wav", "2 sounds/intro.wav"}) {
        SF_INFO info{};
        // Each sound must open as a readable file with at least one frame and exactly one channel.
        SNDFILE* s = sf_open((f.SetDir() / sound).c_str(), SFM_READ, &info);
        ASSERT_NE(s, nullptr) << sound;
        EXPECT_GT(info.frames, 0) << sound;
        EXPECT_EQ(info.channels, 1) << sound;
        sf_close(s);
    }
    EXPECT_EQ(f.Caption(), "Tolvane 1.0            -              My Keys");

    // Environment: the seams point into the fixture; a test's own values win.
    f.env["TOLVANE_TEST_PAUSE_SCALE"] = "0.01";
    const Env env = f.Environment();
    EXPECT_EQ(env.at("TOLVANE_REGISTRY"), f.HivePath().string());
    EXPECT_EQ(env.at("TOLVANE_TEST_MESSAGES"), f.MessagesPath().string());
    EXPECT_EQ(env.at("TOLVANE_FAKE_AHK_LOG"), f.StartsPath().string());
    EXPECT_EQ(env.at("TOLVANE_TEST_PAUSE_SCALE"), "0.01");
    EXPECT_EQ(env.at("HOME"), f.HomeDir().string());
}

TEST(KeySetFixture, RemovesItsFolder) {
    fs::path root;
    {
        KeySetFixture f;
        f.Write();
        root = f.Root();
        // Removing entries from a folder needs write permission on it. This checks that the
        // fixture's teardown still removes the whole tree after that permission has been taken
        // away.
        fs::permissions(f.SetDir(), fs::perms::owner_read | fs::perms::owner_exec);
        ASSERT_TRUE(fs::exists(root));
    }
    // The fixture went out of scope at the closing brace, so its destructor has already run.
    EXPECT_FALSE(fs::exists(root));
}

TEST(FakeInterpreter, RecordsEveryStartVerbatim) {
    KeySetFixture f("My Keys");
    f.Write();
    const fs::path script = f.WorkDir() / "key1.ahk";
    WriteBytes(script, "MsgBox, one\r\n");
    WriteBytes(f.WorkDir() / "restart.ahk", "");
    const std::string fake = FakeInterpreter().string();
    // Arguments as the program passes them, with blanks, tabs, backslashes and empty ones.
    const std::vector<std::vector<std::string>> cases = {
        {fake, script.string()},
        {fake, "../work/My Keys/key1.ahk", "two  blanks", "tab\there", "back\\slash", ""},
        {fake, f.WorkRoot().string() + "\\My Keys\\key1.ahk"},
        {fake},
    };
    // The runs are strictly sequential: each is waited for before the next starts. That is what
    // lets `seq` and the timestamps be checked in order below.
    for (const auto& argv : cases) {
        ProgramRun run(SpecIn(f, argv));
        ASSERT_TRUE(run.WaitForExit());
        EXPECT_EQ(run.Exit()->code, 0);
    }
    const auto starts = f.Starts();
    ASSERT_EQ(starts.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // Sequence numbers start at 1 and follow the order of the starts.
        EXPECT_EQ(starts[i].seq, static_cast<int>(i + 1));
        EXPECT_EQ(starts[i].argv, cases[i]);
        EXPECT_EQ(starts[i].cwd, f.StartDir().string());
        if (i > 0) {
            EXPECT_GT(starts[i].monotonicNs, starts[i - 1].monotonicNs);
        }
        // Every case except the last names key1.ahk: by absolute path, by a path relative to the
        // start folder, and by a backslash path. Only the final case, with no script argument, has
        // no folder listing or script text recorded.
        if (i + 1 < cases.size()) {
            ASSERT_TRUE(starts[i].scriptFolder);
            EXPECT_EQ(*starts[i].scriptFolder,
                      (std::vector<std::string>{"key1.ahk", "restart.ahk"}));
            EXPECT_EQ(starts[i].scriptText, "MsgBox, one\r\n");
        } else {
            EXPECT_FALSE(starts[i].scriptFolder);
            EXPECT_FALSE(starts[i].scriptText);
        }
    }

    // TOLVANE_FAKE_AHK_EXIT sets the exit status the fake ends with, here 3.
    ProgramRun failing(SpecIn(f, {fake, "x"}, {{"TOLVANE_FAKE_AHK_EXIT", "3"}}));
    ASSERT_TRUE(failing.WaitForExit());
    EXPECT_EQ(failing.Exit()->code, 3);
}

// The third case names a file that does not exist. ProgramRun then reports status 127 with its own
// message on stderr, and nothing on stdout.
TEST(ProgramRun, ReapsTheProcessWithItsStatusAndOutput) {
    KeySetFixture f;
    f.Write();
    struct Case {
        std::vector<std::string> argv;
        int code;
        std::string out, err;
    };
    const Case cases[] = {
        {{ColourWindow, "--exit", "0"}, 0, "out line\n", "err line\n"},
        {{ColourWindow, "--exit", "7"}, 7, "out line\n", "err line\n"},
        {{(f.Root() / "no such program").string()}, 127, "", "ProgramRun: exec failed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv[0]);
        ProgramRun run(SpecIn(f, c.argv));
        ASSERT_TRUE(run.WaitForExit());
        EXPECT_FALSE(run.Running());
        ASSERT_TRUE(run.Exit()->exited);
        EXPECT_EQ(run.Exit()->code, c.code);
        EXPECT_EQ(run.Stdout(), c.out);
        EXPECT_EQ(run.Stderr(), c.err);
        // SecondsToExit only has a value once the run has ended; WaitForExit has already returned
        // true here.
        EXPECT_LT(*run.SecondsToExit(), 10.0);
        // Signal 0 only tests whether the pid exists. Failing with -1 shows the child was waited
        // for, not left as a zombie.
        EXPECT_EQ(kill(run.Pid(), 0), -1); // reaped: no zombie left
    }
}

TEST(ProgramRun, FindsAndCapturesAWindowThenEndsIt) {
    // Skipping, not failing, keeps the suite runnable without an X server.
    if (!HasDisplay())
        GTEST_SKIP() << "needs a display (ctest runs this under Xvfb)";
    KeySetFixture f;
    f.Write();
    struct Case {
        const char* title;
        const char* colour;
        QColor expected;
        int x, y, w, h;
        bool gl;
    };
    // The second case has a narrow, tall window and a two-word title; the third is drawn through
    // GL instead.
    const Case cases[] = {
        {"harness red", "#ff0000", QColor(255, 0, 0), 50, 60, 120, 80, false},
        {"harness mixed blanks", "#0ac81e", QColor(10, 200, 30), 300, 20, 64, 200, false},
        {"harness gl", "#3366cc", QColor(0x33, 0x66, 0xcc), 400, 300, 160, 90, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::vector<std::string> argv = {ColourWindow,
                                         c.title,
                                         c.colour,
                                         std::to_string(c.x),
                                         std::to_string(c.y),
                                         std::to_string(c.w),
                                         std::to_string(c.h)};
        if (c.gl)
            argv.push_back("gl");
        ProgramRun run(SpecIn(f, argv));
        auto w = run.WaitForWindow(c.title);
        ASSERT_TRUE(w) << run.Stderr();
        EXPECT_EQ(w->pid, run.Pid());
        EXPECT_EQ(w->title, c.title);
        // The window must have exactly the requested size, so the screenshot size below can be
        // compared with it directly.
        EXPECT_EQ(w->width, c.w);
        EXPECT_EQ(w->height, c.h);
        // Painted a moment after it is mapped.
        QImage shot;
        // The window is polled until more than 99% of its pixels lie within 2 of the expected
        // colour. A single early capture could catch it before its first paint.
        EXPECT_TRUE(run.WaitFor([&] {
            shot = CaptureWindow(*w);
            return ShareOf(shot, c.expected, 2) > 0.99;
        }));
        EXPECT_EQ(shot.size(), QSize(c.w, c.h));
        EXPECT_TRUE(Near(PixelAt(shot, c.w / 2, c.h / 2), c.expected, 2));

        // Stop ends the program by signal. So `exited` is false and the signal is SIGTERM, and
        // none of its windows remain.
        run.Stop();
        ASSERT_TRUE(run.Exit());
        EXPECT_FALSE(run.Exit()->exited);
        EXPECT_EQ(run.Exit()->signal, SIGTERM);
        EXPECT_TRUE(run.Windows().empty());
    }
}

// Each message line is a caption, a tab, then the text. Only the first tab splits the line, so a
// later tab stays in the text. A backslash-n pair is kept as two characters, not turned into a
// newline.
TEST(Records, MessagesKeepCaptionAndEscapedText) {
    KeySetFixture f;
    WriteBytes(f.MessagesPath(), "Tolvane\terror, in prog.\n"
                                 "Tolvane\terror, in prog, or did not find [2 sounds\\intro.wav] "
                                 "sound file\n"
                                 "Other\tline one\\nline two\twith tab\n");
    const std::vector<Message> expected = {
        {"Tolvane", "error, in prog."},
        {"Tolvane", "error, in prog, or did not find [2 sounds\\intro.wav] sound file"},
        {"Other", "line one\\nline two\twith tab"},
    };
    EXPECT_EQ(f.Messages(), expected);
    // A message file that does not exist reads as no messages, not as an error.
    EXPECT_TRUE(ReadMessages(f.Root() / "none.txt").empty());
}

TEST(ProgramRun, StartsTheKeySetsProgramAsTheUserNamesIt) {
    // The fake interpreter in the program's place records how it was started.
    KeySetFixture f("My Keys");
    // The fake is copied into the program's place before Write. The size check below shows that
    // Write leaves an existing program file alone.
    fs::create_directories(f.SetDir());
    fs::copy_file(FakeInterpreter(), f.ProgramPath());
    f.Write();
    EXPECT_EQ(fs::file_size(f.ProgramPath()), fs::file_size(FakeInterpreter()));
    const fs::path elsewhere = f.Root() / "elsewhere";
    fs::create_directories(elsewhere);

    struct Case {
        std::string argv0;
        fs::path startDir;
        std::string path; // PATH of the child; empty: inherited
    };
    // An empty argv0 starts the program by its full path. The others start it by a path relative
    // to the start folder, by a path relative to another folder, and by bare name through PATH. In
    // that last case the first PATH entry does not exist, so the search must go on to the set
    // folder.
    const Case cases[] = {
        {"", f.SetDir(), ""},
        {"./My Keys", f.SetDir(), ""},
        {"../set/My Keys", elsewhere, ""},
        {"My Keys", elsewhere, "/nonexistent:" + f.SetDir().string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv0);
        f.startDir = c.startDir;
        // PATH is set only for the last case, so the earlier cases inherit the harness's own PATH.
        if (!c.path.empty())
            f.env["PATH"] = c.path;
        ProgramRun run(f, c.argv0);
        ASSERT_TRUE(run.WaitForExit()) << run.Stderr();
        EXPECT_EQ(run.Exit()->code, 0) << run.Stderr();
        const auto starts = f.Starts();
        ASSERT_FALSE(starts.empty());
        // Starts accumulates across runs, so only the newest record belongs to this case.
        EXPECT_EQ(starts.back().argv.at(0), c.argv0.empty() ? f.ProgramPath().string() : c.argv0);
        EXPECT_EQ(starts.back().cwd, c.startDir.string());
    }
}

TEST(KeySetFixture, LaysOutTheDemoAsTheRunScriptDoes) {
    KeySetFixture f("Demo");
    LayOutDemo(f);
    for (const char* name : {"Demo", "Demo.txt", "tolvane-ahk", "IdleShow.png", "IdleHide.png",
                             "1 pictures/star.3ds", "1 pictures/star.png", "2 sounds/intro.wav"})
        EXPECT_TRUE(fs::is_regular_file(f.SetDir() / name)) << name;
    const char* source = std::getenv("TOLVANE_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "run under ctest";
    EXPECT_EQ(ReadBytes(f.KeyFilePath()), ReadBytes(fs::path(source) / "examples/demo/Demo.txt"));
    EXPECT_EQ(fs::file_size(f.SetDir() / "tolvane-ahk"), fs::file_size(FakeInterpreter()));
    EXPECT_EQ(fs::file_size(f.ProgramPath()), fs::file_size(BuiltProgram()));

    KeySetFixture other("Other");
    // The demo layout is tied to the name "Demo", and any other fixture name is rejected.
    EXPECT_THROW(LayOutDemo(other), std::invalid_argument);
}
