// The interpreter as the program starts it: a separate process given the script's path.
#include "ScriptParser.h"
#include "Spawn.h"
#include "platform/registry/RegStore.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tolvane;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh temporary directory whose hive path is put in TOLVANE_REGISTRY before
// RegReopen, so this process and the spawned interpreter name the same hive.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ahk-cli-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, which is why the pattern's own buffer is passed.
        dir_ = mkdtemp(pattern.data());
        hive_ = (dir_ / "hive.sqlite3").string();
        setenv("TOLVANE_REGISTRY", hive_.c_str(), 1);
        RegReopen();
    }
    void TearDown() override {
        RegReopen();
        fs::remove_all(dir_);
    }

    std::string write(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        // Binary mode keeps the scripts' \r\n and \n line ends exactly as written.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

    // Runs a script to its end; returns the exit status, stderr in `err`.
    int runScript(const std::string& script, std::string* err = nullptr) {
        // The child also gets files for its messages and for the fake program's record, and an
        // empty DISPLAY so it has no X display; a run that has not ended after ten seconds reports
        // -1.
        std::string errFile = (dir_ / "stderr.txt").string();
        pid_t pid = ahktest::spawn({TOLVANE_AHK_EXE, script},
                                   {{"TOLVANE_REGISTRY", hive_},
                                    {"TOLVANE_TEST_MESSAGES", (dir_ / "messages.txt").string()},
                                    {"AHK_FAKE_RECORD", (dir_ / "record.txt").string()},
                                    {"DISPLAY", ""}},
                                   errFile);
        EXPECT_GT(pid, 0);
        auto status = ahktest::waitExit(pid, std::chrono::seconds(10));
        EXPECT_TRUE(status);
        if (err)
            *err = ahktest::readFile(errFile);
        return status.value_or(-1);
    }

    fs::path dir_;
    std::string hive_;
};

// For example "My Keys, 50%" gives "software\qtolvane 1.0\My Keys, 50%"; the checks below use this
// raw name while the script holds the escaped one.
std::string keySetKey(const std::string& name) {
    return "software\\qtolvane 1.0\\" + name;
}

} // namespace

TEST_F(CommandLineTest, RestartScriptQuitsAndStartsTheProgramAgain) {
    // The key set's name has a blank, a comma and a percent sign; the program lives at a path
    // with blanks.
    const std::string name = "My Keys, 50%";
    const fs::path program = dir_ / "key sets" / "My Keys, 50%";
    fs::create_directories(program.parent_path());
    fs::copy_file(TOLVANE_FAKE_PROGRAM, program);
    RegWriteString(keySetKey(name), "path", program.string(), HKEY_CURRENT_USER);
    RegWriteInteger(keySetKey(name), "quit", 0, HKEY_CURRENT_USER);

    // Passes only if the interpreter turns the escaped text back into exactly the key written
    // above.
    const std::string k = ahk::EscapeText(name);
    std::string script =
        write("restart.ahk", "RegWrite, REG_DWORD, HKEY_CURRENT_USER, software\\qtolvane 1.0\\" +
                                 k + ",quit,1 ;quit prog\r\n" +
                                 "RegRead, OutputVar, HKEY_CURRENT_USER,software\\qtolvane 1.0\\" +
                                 k + ",path ;restart prog\r\n" + "run %OutputVar%\r\n");
    std::string err;
    EXPECT_EQ(runScript(script, &err), 0) << err;
    EXPECT_EQ(RegReadInteger(keySetKey(name), "quit", HKEY_CURRENT_USER), 1);
    std::string record = (dir_ / "record.txt").string();
    // The started program runs on its own, so its record file is waited for rather than read at
    // once.
    ASSERT_TRUE(ahktest::waitFor([&] { return fs::exists(record); }));
    EXPECT_EQ(ahktest::readFile(record), program.string() + "\n");
}

// Each case has an acceptable first line and a rejected second one; exit status 2, one stderr line
// beginning with the path plus ":2:", an untouched key and no messages file show that nothing ran,
// not even line one.
TEST_F(CommandLineTest, UnsupportedLinesStopTheScriptBeforeItRuns) {
    struct Case {
        std::string text;
        std::string where;
        std::string command;
    } cases[] = {
        {"RegWrite, REG_SZ, HKCU, software\\t, ran, 1\r\nLoop, 3\r\n", ":2:", "Loop"},
        {"RegWrite, REG_SZ, HKCU, software\\t, ran, 1\nRegWrite, REG_BINARY, HKCU, a, b, 0\n",
         ":2:", "RegWrite"},
        {"Run, %prog%\n#Include x.ahk\n", ":2:", "#Include"},
        {"MsgBox hi\nIf WinExist(\"x\")\nSleep 1\n", ":2:", "If"},
    };
    for (const auto& c : cases) {
        std::string script = write("bad script.ahk", c.text);
        std::string err;
        EXPECT_EQ(runScript(script, &err), 2) << c.text;
        EXPECT_EQ(err.find(script + c.where), 0u) << err;
        EXPECT_NE(err.find(c.command), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        EXPECT_FALSE(RegKeyExists("software\\t", HKEY_CURRENT_USER));
        EXPECT_FALSE(fs::exists(dir_ / "messages.txt"));
    }
    std::string err;
    // A script file that does not exist also ends with status 2 and names the path.
    EXPECT_EQ(runScript((dir_ / "missing.ahk").string(), &err), 2);
    EXPECT_NE(err.find("missing.ahk"), std::string::npos);
}

TEST_F(CommandLineTest, MessagesCarryTheScriptNameAndErrorLevelGoesOn) {
    // A failed Run sets ErrorLevel to ERROR and the script goes on; the backtick keeps the comma
    // in the text, ExitApp 3 becomes the exit status, and the last MsgBox never reaches the file.
    std::string script = write("key3.ahk", "Run, /nonexistent/program\n"
                                           "MsgBox, started: %ErrorLevel%`, then on\n"
                                           "ExitApp 3\n"
                                           "MsgBox never\n");
    std::string err;
    EXPECT_EQ(runScript(script, &err), 3);
    EXPECT_EQ(ahktest::readFile((dir_ / "messages.txt").string()),
              "key3.ahk\tstarted: ERROR, then on\n");
    EXPECT_NE(err.find("/nonexistent/program"), std::string::npos) << err;
}

TEST_F(CommandLineTest, HelpAndVersionSayWhatItIs) {
    struct Case {
        const char* what;
        const char* flag;
        const char* says;
    };
    const Case cases[] = {
        {"help", "--help", "usage: tolvane-ahk SCRIPT"},
        {"short help", "-h", "usage: tolvane-ahk SCRIPT"},
        {"version", "--version", "tolvane-ahk 1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = (dir_ / "stdout.txt").string();
        const std::string err = (dir_ / "stderr.txt").string();
        // The fourth argument sends stdout to its own file, so the text can be checked against an
        // empty stderr.
        pid_t pid =
            ahktest::spawn({TOLVANE_AHK_EXE, c.flag}, {{"TOLVANE_REGISTRY", hive_}}, err, out);
        ASSERT_GT(pid, 0);
        auto status = ahktest::waitExit(pid, std::chrono::seconds(10));
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, 0);
        EXPECT_NE(ahktest::readFile(out).find(c.says), std::string::npos) << ahktest::readFile(out);
        EXPECT_EQ(ahktest::readFile(err), "");
    }
}
