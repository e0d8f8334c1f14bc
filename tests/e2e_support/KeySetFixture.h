#pragma once
// A key set laid out in a fresh temporary folder, as a user would have it: the program copied
// under the key set's name beside its key file, the pictures, sounds and meshes the key file
// names, "IdleShow.png", "IdleHide.png" and "2 sounds\intro.wav". The program's environment
// points at a temporary registry hive, a messages file, a pause scale and a fake interpreter
// (key-file line 12) that records every start.
//
//   KeySetFixture f("My Keys");
//   AddOneKeyOfEveryShape(f.keys);
//   f.Write();                       // everything on disk
//   ProgramRun run(f);               // starts it from f.StartDir()
//   run.WaitFor([&] { return !f.Starts().empty(); });
#include "e2e_support/KeyFile.h"
#include "e2e_support/Records.h"

#include <QColor>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tolvane::e2e {

namespace fs = std::filesystem;
using Env = std::map<std::string, std::string>;

// The build's program and fake interpreter: $TOLVANE_BUILD_DIR/src/tolvane and
// $TOLVANE_BUILD_DIR/tests/e2e_support/tolvane-fake-ahk, or the paths this library was built
// with when the variable is unset.
fs::path BuiltProgram();
fs::path FakeInterpreter();

class KeySetFixture {
public:
    explicit KeySetFixture(std::string name = "Keys");
    ~KeySetFixture(); // removes the folder; TOLVANE_E2E_KEEP=1 keeps it (its path on stderr)
    KeySetFixture(const KeySetFixture&) = delete;
    KeySetFixture& operator=(const KeySetFixture&) = delete;

    // The key file; header line 8 is the work-directory root (default: WorkRoot(), absolute)
    // and line 12 the fake interpreter (absolute). Change anything before Write().
    KeyFileBuilder keys;
    // Extra environment for the program, applied over the defaults of Environment().
    Env env;
    // Where relative paths of the key file resolve: the start folder. Default SetDir(); a test
    // that starts the program from elsewhere sets both before Write().
    fs::path startDir;

    const std::string& Name() const { return name_; }
    const fs::path& Root() const { return root_; }    // the temporary folder
    fs::path SetDir() const { return root_ / "set"; } // program and key file
    fs::path ProgramPath() const { return SetDir() / name_; }
    fs::path KeyFilePath() const { return SetDir() / (name_ + ".txt"); }
    fs::path WorkRoot() const { return root_ / "work"; }
    fs::path WorkDir() const { return WorkRoot() / name_; }
    fs::path HomeDir() const { return root_ / "home"; }
    fs::path HivePath() const { return root_ / "registry.sqlite3"; }
    fs::path MessagesPath() const { return root_ / "messages.txt"; }
    fs::path StartsPath() const { return root_ / "starts.txt"; }
    fs::path StartDir() const { return startDir.empty() ? SetDir() : startDir; }

    // A key-file path ("1 pictures\red.png") as a file under the start folder.
    fs::path Asset(const std::string& keyFilePath) const;

    // Lays everything out: copies the program, writes the key file, and makes every picture,
    // sound and mesh the key file names (where the file does not exist yet), the idle pictures
    // and the start sound. Call again after changing `keys`: existing assets stay.
    void Write();
    // Only the key file, from `keys` or as the exact bytes given.
    void WriteKeyFile();
    void WriteKeyFileText(const std::string& bytes);

    // Asset makers (a key-file path; folders are made). Pictures whose file name is a colour
    // name ("red.png") get that colour, others a colour derived from the name.
    void MakePicture(const std::string& keyFilePath, const QColor& colour, int size = 32);
    void MakeSound(const std::string& keyFilePath, double frequency = 660, int ms = 60);
    void MakeMesh(const std::string& keyFilePath);

    // The environment the program gets: PATH, DISPLAY, XAUTHORITY, QT_QPA_PLATFORM,
    // LIBGL_ALWAYS_SOFTWARE, LANG/LC_ALL from this process; HOME and XDG folders inside the
    // fixture; TOLVANE_REGISTRY, TOLVANE_TEST_MESSAGES, TOLVANE_TEST_PAUSE_SCALE=0,
    // TOLVANE_FAKE_AHK_LOG, ALSOFT_DRIVERS=null; then `env` over them.
    Env Environment() const;

    // What the program left: recorded message boxes and interpreter starts, the work
    // directory's names.
    std::vector<Message> Messages() const { return ReadMessages(MessagesPath()); }
    std::vector<StartRecord> Starts() const { return ReadStarts(StartsPath()); }
    std::vector<std::string> WorkDirNames() const { return ListNames(WorkDir()); }

    // The caption the main window should carry for this key set.
    std::string Caption() const;

private:
    std::string name_;
    fs::path root_;
};

// Lays the demo key set out in the fixture (which must be named "Demo"), as
// scripts/run-demo.sh does: examples/demo and the build's generated media into SetDir(), the
// program as SetDir()/Demo, and the fake interpreter as SetDir()/tolvane-ahk, where the program
// looks first. Sources: $TOLVANE_SOURCE_DIR and $TOLVANE_BUILD_DIR, or the build's own paths.
void LayOutDemo(KeySetFixture& fixture);

// The colour a fixture picture of this file name gets.
QColor PictureColour(const std::string& fileName);

} // namespace tolvane::e2e
