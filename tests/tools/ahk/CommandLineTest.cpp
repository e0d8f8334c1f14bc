// The interpreter as the program starts it: a separate process given the script's path.
#include "ScriptParser.h"
#include "Spawn.h"
#include "platform/registry/RegStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

using namespace tolvane;
namespace fs = std::filesystem;

namespace {

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ahk-cli-XXXXXX").string();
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
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

    // Runs a script to its end; returns the exit status, stderr in `err`. `display` names the
    // desktop the script finds (none by default); message boxes are recorded, never shown.
    int runScript(const std::string& script, std::string* err = nullptr,
                  const std::string& display = "") {
        std::string errFile = (dir_ / "stderr.txt").string();
        pid_t pid = ahktest::spawn({TOLVANE_AHK_EXE, script},
                                   {{"TOLVANE_REGISTRY", hive_},
                                    {"TOLVANE_TEST_MESSAGES", (dir_ / "messages.txt").string()},
                                    {"AHK_FAKE_RECORD", (dir_ / "record.txt").string()},
                                    {"DISPLAY", display}},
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

std::string repeated(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += line;
    return text;
}

// `depth` Ifs, each the body of the one before, around one command.
std::string nestedIfs(int depth) {
    return repeated("If WinActive(\"ahk_class X\")\n", depth) + "Sleep 1\n";
}

std::string keySetKey(const std::string& name) {
    return "software\\qtolvane 1.0\\" + name;
}

} // namespace

// Sleep without a desktop (no display, no hotkeys): the script still waits its whole time
// before the next line.
TEST_F(CommandLineTest, SleepWithoutADesktopWaitsItsTime) {
    const std::string script = write(
        "sleep.ahk", "Sleep 600\r\nRegWrite, REG_SZ, HKCU, software\\sleep test, woke, 1\r\n");
    const auto started = std::chrono::steady_clock::now();
    std::string err;
    EXPECT_EQ(runScript(script, &err), 0) << err;
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(600));
    EXPECT_EQ(RegReadString("software\\sleep test", "woke", HKEY_CURRENT_USER), "1");
}

TEST_F(CommandLineTest, RestartScriptQuitsAndStartsTheProgramAgain) {
    // The key set's name has a blank, a comma and a percent sign; the program lives at a path
    // with blanks.
    const std::string name = "My Keys, 50%";
    const fs::path program = dir_ / "key sets" / "My Keys, 50%";
    fs::create_directories(program.parent_path());
    fs::copy_file(TOLVANE_FAKE_PROGRAM, program);
    RegWriteString(keySetKey(name), "path", program.string(), HKEY_CURRENT_USER);
    RegWriteInteger(keySetKey(name), "quit", 0, HKEY_CURRENT_USER);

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
    ASSERT_TRUE(ahktest::waitFor([&] { return fs::exists(record); }));
    EXPECT_EQ(ahktest::readFile(record), program.string() + "\n");
}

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
        // 30,000 nested Ifs: refused at the 257th, not a stack overflow.
        {"RegWrite, REG_SZ, HKCU, software\\t, ran, 1\n" + nestedIfs(30000), ":258:", "If"},
        {"RegWrite, REG_SZ, HKCU, software\\t, ran, 1\n" + repeated("{\n", 30000), ":258:", "{"},
        {"RegWrite, REG_SZ, HKCU, software\\t, ran, 1\nSend, {a 2000000000}\n", ":2:", "Send"},
        {"RegWrite, REG_SZ, HKCU, software\\t, ran, 1\nSend, {a 65536}\n", ":2:", "Send"},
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
    EXPECT_EQ(runScript((dir_ / "missing.ahk").string(), &err), 2);
    EXPECT_NE(err.find("missing.ahk"), std::string::npos);
}

// On a desktop a refused script also says so in a box titled with its name, which names the
// line: a key script is started by a click, and its author does not read stderr.
TEST_F(CommandLineTest, RefusedScriptsSayWhyInABoxOnADesktop) {
    fs::create_directory(dir_ / "folder.ahk");
    struct Case {
        const char* what;
        std::string name;
        std::string text; // empty: the folder
        std::string says; // the box's first line
    };
    const Case cases[] = {
        {"an unknown command", "key1.ahk",
         "RegWrite, REG_SZ, HKCU, software\\t, ran, 1\r\nRegWrit, REG_SZ, HKCU, software\\t, b, "
         "1\r\n",
         "error, line 2: unsupported command: RegWrit"},
        {"a block never closed", "key2.ahk",
         "RegWrite, REG_SZ, HKCU, software\\t, ran, 1\nIf WinActive(\"ahk_class X\")\n{\nSleep 1\n",
         "error, line 3: block without its closing \"}\": {"},
        {"no script file", "folder.ahk", "", "error, the script is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script =
            c.text.empty() ? (dir_ / c.name).string() : write(c.name, c.text);
        fs::remove(dir_ / "messages.txt");
        std::string err;
        EXPECT_EQ(runScript(script, &err, ":77"), 2);
        EXPECT_EQ(err.find(script + ":"), 0u) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        EXPECT_EQ(ahktest::readFile((dir_ / "messages.txt").string()),
                  c.name + "\t" + c.says + "\\nnothing of " + script + " ran\n");
        EXPECT_FALSE(RegKeyExists("software\\t", HKEY_CURRENT_USER));
    }
}

// A script that is no regular file, or one far too large, ends at once with exit status 2 and
// one error line; nothing waits on a pipe or reads a device for ever.
TEST_F(CommandLineTest, OnlyARegularFileOfSensibleSizeIsAScript) {
    const fs::path fifo = dir_ / "pipe.ahk";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path zero = dir_ / "zero.ahk";
    fs::create_symlink("/dev/zero", zero);
    const fs::path folder = dir_ / "folder.ahk";
    fs::create_directory(folder);
    const fs::path huge = dir_ / "huge.ahk";
    std::ofstream(huge, std::ios::binary) << "MsgBox hi\n";
    fs::resize_file(huge, 17u * 1024u * 1024u); // sparse: costs no disk
    struct Case {
        const char* what;
        fs::path script;
        const char* reason;
    };
    const Case cases[] = {
        {"a pipe without a writer", fifo, "the script is not a regular file"},
        {"a link to /dev/zero", zero, "the script is not a regular file"},
        {"a folder", folder, "the script is not a regular file"},
        {"a script of 17 MB", huge, "the script is larger than 16 MB"},
        {"no such file", dir_ / "missing.ahk", "cannot read the script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        EXPECT_EQ(runScript(c.script.string(), &err), 2);
        EXPECT_EQ(err, c.script.string() + ": error, " + c.reason + "\n");
    }
}

// A script is Latin-1, as the program's texts are, unless it begins with the UTF-8 byte-order
// mark: then it is read as UTF-8, and what it shows and writes is the same Latin-1 text.
TEST_F(CommandLineTest, AScriptWithTheUtf8MarkIsReadAsUtf8) {
    const std::string mark = "\xEF\xBB\xBF";
    // "Ünïcode" in Latin-1 and in UTF-8 ("c" written as \x63: a hex digit after \xEF).
    const std::string latin1 = "\xDCn\xEF\x63ode";
    const std::string utf8 = "\xC3\x9Cn\xC3\xAF\x63ode";
    const auto showAndWrite = [](const std::string& text) {
        return "RegWrite, REG_SZ, HKCU, software\\enc, v, " + text + "\r\nMsgBox, " + text + "\r\n";
    };
    struct Case {
        const char* what;
        std::string script;
        int status;
        std::string text; // shown and written; or the error line's end when status is 2
    };
    const Case cases[] = {
        {"Latin-1, as the program writes scripts", showAndWrite(latin1), 0, latin1},
        {"UTF-8 with the mark", mark + showAndWrite(utf8), 0, latin1},
        {"UTF-8 without the mark: one byte, one character", showAndWrite(utf8), 0, utf8},
        {"the mark, then a character Latin-1 lacks", mark + "; costs\nMsgBox, 5 \xE2\x82\xAC\n", 2,
         ":2: error, a character outside Latin-1 (the program's texts are Latin-1): U+20AC\n"},
        {"the mark, then Latin-1", mark + "MsgBox, " + latin1 + "\n", 2,
         ":1: error, no UTF-8, although the script begins with the UTF-8 mark: byte 0xDC\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir_ / "messages.txt");
        RegDeleteKey("software\\enc", HKEY_CURRENT_USER);
        const std::string script = write("enc.ahk", c.script);
        std::string err;
        ASSERT_EQ(runScript(script, &err), c.status) << err;
        if (c.status == 2) {
            EXPECT_EQ(err, script + c.text);
            EXPECT_FALSE(fs::exists(dir_ / "messages.txt")) << "nothing ran";
            continue;
        }
        EXPECT_EQ(ahktest::readFile((dir_ / "messages.txt").string()), "enc.ahk\t" + c.text + "\n");
        RegReopen();
        EXPECT_EQ(RegReadString("software\\enc", "v", HKEY_CURRENT_USER), c.text);
    }
}

TEST_F(CommandLineTest, MessagesCarryTheScriptNameAndErrorLevelGoesOn) {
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

// The interpreter's RegWrite and the registry tool read a DWORD's text alike: what fits 32 bits
// is stored, anything else is refused by both and stores nothing.
TEST_F(CommandLineTest, DwordTextIsReadAlikeByTheInterpreterAndTheRegistryTool) {
    struct Case {
        const char* what;
        std::string text;
        std::optional<uint32_t> stored; // nothing: refused
    };
    const Case cases[] = {
        {"zero", "0", 0},
        {"the largest DWORD", "4294967295", 0xFFFFFFFFu},
        {"one past 32 bits", "4294967296", std::nullopt},
        {"two past 32 bits, once stored as 1", "4294967297", std::nullopt},
        {"past 64 bits", "18446744073709551617", std::nullopt},
        {"minus one, its two's complement", "-1", 0xFFFFFFFFu},
        {"the lowest signed number", "-2147483648", 0x80000000u},
        {"below the signed range", "-2147483649", std::nullopt},
        {"minus 2^32 - 1, once stored as 1", "-4294967295", std::nullopt},
        {"a plus sign", "+42", 42},
        {"hex", "0x3E8", 1000},
        {"hex with a capital X", "0XfF", 255},
        {"the largest hex", "0xFFFFFFFF", 0xFFFFFFFFu},
        {"hex past 32 bits", "0x100000000", std::nullopt},
        {"negative hex", "-0x10", 0xFFFFFFF0u},
        {"blanks and a tab around", " \t7 ", 7},
        {"blanks only", "   ", 0},
        {"empty", "", 0},
        {"a word", "abc", std::nullopt},
        {"a number and junk", "12x", std::nullopt},
        {"a blank inside", "1 2", std::nullopt},
        {"hex without digits", "0x", std::nullopt},
        {"a hex digit past F", "0x1G", std::nullopt},
        {"a sign alone", "-", std::nullopt},
        {"two signs", "--1", std::nullopt},
        {"a decimal point", "1.5", std::nullopt},
    };
    // One script writes every case; a blank or tab at an end of the text comes through a
    // variable, as the language trims them off a written argument.
    std::string script;
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::string text;
        for (char c : cases[i].text)
            text += c == ' ' ? "%A_Space%" : c == '\t' ? "%A_Tab%" : std::string(1, c);
        const std::string n = std::to_string(i);
        script += "x=" + text + "\n";
        script += "RegWrite, REG_DWORD, HKCU, ahk, v" + n + ", %x%\n";
        script += "RegWrite, REG_SZ, HKCU, ahk, e" + n + ", %ErrorLevel%\n";
    }
    std::string ahkErr;
    ASSERT_EQ(runScript(write("dwords.ahk", script), &ahkErr), 0) << ahkErr;

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string name = std::string("v").append(std::to_string(i));

        RegValue v;
        const bool ahkStored = RegQueryValue("ahk", name, v, HKEY_CURRENT_USER);
        EXPECT_EQ(ahkStored ? std::optional<uint32_t>(v.dword) : std::nullopt, c.stored)
            << "tolvane-ahk";
        EXPECT_EQ(
            RegReadString("ahk", std::string("e").append(std::to_string(i)), HKEY_CURRENT_USER),
            c.stored ? "0" : "1")
            << "tolvane-ahk's ErrorLevel";
        if (!c.stored) {
            EXPECT_NE(ahkErr.find("\"" + c.text + "\""), std::string::npos) << ahkErr;
        }

        const std::string errFile = (dir_ / "reg-stderr.txt").string();
        const pid_t pid = ahktest::spawn({TOLVANE_REG_EXE, "add", "HKCU\\reg", "/v", name, "/t",
                                          "REG_DWORD", "/d", c.text, "/f"},
                                         {{"TOLVANE_REGISTRY", hive_}}, errFile,
                                         (dir_ / "reg-stdout.txt").string());
        ASSERT_GT(pid, 0);
        const auto status = ahktest::waitExit(pid, std::chrono::seconds(10));
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, c.stored ? 0 : 1) << ahktest::readFile(errFile);
        const bool regStored = RegQueryValue("reg", name, v, HKEY_CURRENT_USER);
        EXPECT_EQ(regStored ? std::optional<uint32_t>(v.dword) : std::nullopt, c.stored)
            << "tolvane-reg";
    }
}
