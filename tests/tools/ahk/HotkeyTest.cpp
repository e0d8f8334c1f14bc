// A running script's hotkeys under a real X server, driven by the program's own SendKeys.
#include "Spawn.h"
#include "platform/keyboard/SendKeys.h"
#include "platform/registry/RegStore.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) must not reach its headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <filesystem>

using namespace tolvane;
namespace fs = std::filesystem;

namespace {

// Each test gets its own temporary hive, shared with the scripts it spawns through
// TOLVANE_REGISTRY. The registry is the only channel through which a script reports back.
class HotkeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ahk-hotkey-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        hive_ = (dir_ / "hive.sqlite3").string();
        setenv("TOLVANE_REGISTRY", hive_.c_str(), 1);
        RegReopen();
        // Any message box raised inside the test process fails the test instead of showing.
        SetMessageHook(
            [](const std::string& c, const std::string& t) { ADD_FAILURE() << c << ": " << t; });
    }
    void TearDown() override {
        // A script a failed test left running is killed and reaped here. Tests that reaped their
        // script themselves set pid_ to -1 to skip this.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            ahktest::waitExit(pid_, std::chrono::seconds(5));
        }
        SetMessageHook({});
        RegReopen();
        fs::remove_all(dir_);
    }

    // Writes keys.ahk, spawns the interpreter on the shared hive, and waits until the script
    // writes ready=1. That value comes from its auto-execute section, so keys are sent only after
    // the script has begun. On timeout the script's stderr is shown.
    void start(const std::string& text) {
        fs::path script = dir_ / "keys.ahk";
        std::ofstream(script, std::ios::binary) << text;
        pid_ = ahktest::spawn({TOLVANE_AHK_EXE, script.string()}, {{"TOLVANE_REGISTRY", hive_}},
                              (dir_ / "stderr.txt").string());
        ASSERT_GT(pid_, 0);
        ASSERT_TRUE(ahktest::waitFor([] { return value("ready") == "1"; }))
            << ahktest::readFile((dir_ / "stderr.txt").string());
    }

    std::string log() const { return ahktest::readFile((dir_ / "stderr.txt").string()); }

    // A missing value reads as an empty string, which is what the tests compare against after
    // clear().
    static std::string value(const std::string& name) {
        return RegReadString("software\\ahk hotkeys", name, HKEY_CURRENT_USER);
    }
    static void clear(const std::string& name) {
        RegDeleteValue("software\\ahk hotkeys", name, HKEY_CURRENT_USER);
    }

    fs::path dir_;
    std::string hive_;
    pid_t pid_ = -1;
};

// The script the key tests share. #SingleInstance force is the first line, the section ends at
// return, and the hotkeys follow: a quit combination, F11 toggling suspension, F9 writing hit, and
// F8, exempt through Suspend, Permit, writing mark.
const char* kScript = "#SingleInstance force\r\n"
                      "RegWrite, REG_SZ, HKCU, software\\ahk hotkeys, ready, 1\r\n"
                      "return\r\n"
                      "^+!q::ExitApp\r\n"
                      "F11::Suspend\r\n"
                      "F9::RegWrite, REG_SZ, HKCU, software\\ahk hotkeys, hit, 1\r\n"
                      "F8::\r\n"
                      "Suspend, Permit\r\n"
                      "RegWrite, REG_SZ, HKCU, software\\ahk hotkeys, mark, 1\r\n"
                      "Return\r\n";

} // namespace

TEST_F(HotkeyTest, QuitHotkeyEndsTheScript) {
    start(kScript);
    // Seeing no exit within 200 ms shows that a script with hotkeys stays running after its
    // return.
    EXPECT_FALSE(ahktest::waitExit(pid_, std::chrono::milliseconds(200))) << "ended on its own";
    EXPECT_TRUE(SendKeys("^+!q", true));
    auto status = ahktest::waitExit(pid_, std::chrono::seconds(10));
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    pid_ = -1;
}

TEST_F(HotkeyTest, EveryScriptWithTheQuitHotkeyEndsOnOnePress) {
    // A key clicked twice runs its script twice; both define the same hotkey, and one press of
    // it must end both.
    start(kScript);
    fs::path second = dir_ / "second.ahk";
    std::ofstream(second, std::ios::binary)
        << "RegWrite, REG_SZ, HKCU, software\\ahk hotkeys, second, 1\r\n"
        << "return\r\n"
        << "^+!q::ExitApp\r\n"
        << "F9::RegWrite, REG_SZ, HKCU, software\\ahk hotkeys, hit2, 1\r\n";
    // The second script gets its own stderr file so its errors are not mixed with the first
    // script's.
    pid_t other = ahktest::spawn({TOLVANE_AHK_EXE, second.string()}, {{"TOLVANE_REGISTRY", hive_}},
                                 (dir_ / "second.txt").string());
    ASSERT_TRUE(ahktest::waitFor([] { return value("second") == "1"; }))
        << ahktest::readFile((dir_ / "second.txt").string());
    // The second script must still be running, even though the first holds the same hotkeys.
    EXPECT_FALSE(ahktest::waitExit(other, std::chrono::milliseconds(200))) << "gave up";

    // A hotkey both define runs in both.
    EXPECT_TRUE(SendKeys("{F9}", true));
    ASSERT_TRUE(ahktest::waitFor([] { return value("hit") == "1" && value("hit2") == "1"; }));

    EXPECT_TRUE(SendKeys("^+!q", true));
    EXPECT_EQ(ahktest::waitExit(pid_, std::chrono::seconds(10)), 0);
    pid_ = -1;
    auto status = ahktest::waitExit(other, std::chrono::seconds(10));
    // The second process is killed if it outlived the wait, since TearDown only handles pid_.
    if (!status)
        kill(other, SIGKILL);
    EXPECT_EQ(status, 0);
}

TEST_F(HotkeyTest, SuspendHotkeyTurnsTheOthersOffAndOn) {
    start(kScript);
    EXPECT_TRUE(SendKeys("{F9}", true));
    ASSERT_TRUE(ahktest::waitFor([] { return value("hit") == "1"; }));
    clear("hit");

    // Suspended: F9 does nothing; F8 (exempt) shows when the keys have been handled.
    EXPECT_TRUE(SendKeys("{f11}", true));
    EXPECT_TRUE(SendKeys("{F9}", true));
    EXPECT_TRUE(SendKeys("^+!q", true));
    EXPECT_TRUE(SendKeys("{F8}", true));
    ASSERT_TRUE(ahktest::waitFor([] { return value("mark") == "1"; })) << log();
    // This check means something only because mark has arrived: F8 was sent last, so F9 and the
    // quit combination were already handled and ignored.
    EXPECT_EQ(value("hit"), "");
    // The quit combination was suspended too, so the script must still be running.
    EXPECT_FALSE(ahktest::waitExit(pid_, std::chrono::milliseconds(100)));

    // The next F11 brings them back, once the script has taken it (F8 again tells).
    clear("mark");
    EXPECT_TRUE(SendKeys("{f11}", true));
    EXPECT_TRUE(SendKeys("{F8}", true));
    ASSERT_TRUE(ahktest::waitFor([] { return value("mark") == "1"; })) << log();
    EXPECT_TRUE(SendKeys("{F9}", true));
    ASSERT_TRUE(ahktest::waitFor([] { return value("hit") == "1"; }));
    EXPECT_TRUE(SendKeys("^+!q", true));
    EXPECT_EQ(ahktest::waitExit(pid_, std::chrono::seconds(10)), 0);
    pid_ = -1;
}

// Sleep on the real host: the script waits its whole time, and a hotkey pressed meanwhile runs
// at once instead of after the wait.
TEST_F(HotkeyTest, SleepWaitsItsTimeAndServesHotkeysMeanwhile) {
    // The clock starts before the script is spawned, so the 3000 ms check covers the whole Sleep.
    const auto started = std::chrono::steady_clock::now();
    start("RegWrite, REG_SZ, HKCU, software\\ahk hotkeys, ready, 1\r\n"
          "Sleep 3000\r\n"
          "RegWrite, REG_SZ, HKCU, software\\ahk hotkeys, woke, 1\r\n"
          "ExitApp\r\n"
          "F9::RegWrite, REG_SZ, HKCU, software\\ahk hotkeys, hit, 1\r\n");
    EXPECT_TRUE(SendKeys("{F9}", true));
    ASSERT_TRUE(ahktest::waitFor([] { return value("hit") == "1"; })) << log();
    // hit set while woke is still empty proves the hotkey ran during the Sleep, not after it.
    EXPECT_EQ(value("woke"), "") << "the hotkey waited for the end of the Sleep";

    const auto status = ahktest::waitExit(pid_, std::chrono::seconds(15));
    ASSERT_TRUE(status) << log();
    EXPECT_EQ(*status, 0);
    pid_ = -1;
    EXPECT_EQ(value("woke"), "1");
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(3000))
        << "the Sleep ended early";
}

TEST_F(HotkeyTest, WinActiveComparesTheActiveWindowsClass) {
    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_TRUE(dpy);
    // The window's class hint has "probe" as its instance name and "TolvaneProbe" as its class, so
    // the test can tell which of the two ahk_class compares.
    Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 10, 10, 200, 100, 0, 0, 0);
    XClassHint hint{const_cast<char*>("probe"), const_cast<char*>("TolvaneProbe")};
    XSetClassHint(dpy, w, &hint);
    XMapRaised(dpy, w);
    XSync(dpy, False);
    Atom active = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
    // Reads the root window's _NET_ACTIVE_WINDOW property, which a window manager maintains.
    // Without the property, or with a count other than one, it returns 0.
    auto activeWindow = [&] {
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        Window got = 0;
        if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), active, 0, 1, False, XA_WINDOW, &type,
                               &format, &n, &after, &data) == Success &&
            data) {
            if (n == 1)
                got = *reinterpret_cast<Window*>(data);
            XFree(data);
        }
        return got;
    };
    // The script runs only after the new window is the active one.
    ASSERT_TRUE(ahktest::waitFor([&] { return activeWindow() == w; }));

    // The group matches because one of its two members matches. "probe", the instance name, must
    // not match, so instance ends as "no". With no hotkeys, the script ends after writing ready.
    std::string script = "GroupAdd, Mine, ahk_class Other\n"
                         "GroupAdd, Mine, ahk_class TolvaneProbe\n"
                         "If WinActive(\"ahk_group Mine\")\n"
                         "  RegWrite, REG_SZ, HKCU, software\\ahk hotkeys, group, yes\n"
                         "If WinActive(\"ahk_class probe\") {\n"
                         "  RegWrite, REG_SZ, HKCU, software\\ahk hotkeys, instance, yes\n"
                         "} else {\n"
                         "  RegWrite, REG_SZ, HKCU, software\\ahk hotkeys, instance, no\n"
                         "}\n"
                         "RegWrite, REG_SZ, HKCU, software\\ahk hotkeys, ready, 1\n";
    start(script);
    EXPECT_EQ(ahktest::waitExit(pid_, std::chrono::seconds(10)), 0);
    pid_ = -1;
    EXPECT_EQ(value("group"), "yes");
    EXPECT_EQ(value("instance"), "no");
    XDestroyWindow(dpy, w);
    XCloseDisplay(dpy);
}

TEST_F(HotkeyTest, ClipboardVariableIsTheDesktopsClipboard) {
    // One script owns the clipboard while it runs; a second one reads it, as block "6" does.
    start("clipboard = copied`, 100`% text\r\n"
          "RegWrite, REG_SZ, HKCU, software\\ahk hotkeys, ready, 1\r\n"
          "return\r\n"
          "^+!q::ExitApp\r\n");
    fs::path reader = dir_ / "reader.ahk";
    std::ofstream(reader, std::ios::binary)
        << "a1=%clipboard%\r\n"
        << "RegWrite, REG_SZ, HKEY_CURRENT_USER, software\\ahk hotkeys\\KeyHintText,1,%a1%\r\n";
    // The reader, a separate process, copies %clipboard% into KeyHintText value 1 and then ends on
    // its own.
    pid_t pid = ahktest::spawn({TOLVANE_AHK_EXE, reader.string()}, {{"TOLVANE_REGISTRY", hive_}},
                               (dir_ / "reader.txt").string());
    EXPECT_EQ(ahktest::waitExit(pid, std::chrono::seconds(10)), 0);
    EXPECT_EQ(RegReadString("software\\ahk hotkeys\\KeyHintText", "1", HKEY_CURRENT_USER),
              "copied, 100% text");
    EXPECT_TRUE(SendKeys("^+!q", true));
    EXPECT_EQ(ahktest::waitExit(pid_, std::chrono::seconds(10)), 0);
    pid_ = -1;
}
