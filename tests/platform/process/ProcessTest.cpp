// Starting programs: they really run, detached, with their arguments untouched by any shell;
// failures come back as false with the reason; no child is left behind.
#include "platform/process/Process.h"
#include "platform/process/PosixLauncher.h"
#include "platform/process/RecordingLauncher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tolvane {
namespace {

namespace fs = std::filesystem;

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer of the string.
        // Each test then gets a fresh, unique folder.
        std::string pattern = (fs::temp_directory_path() / "tolvane-process-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    // Removes whatever the started programs wrote, together with the folder.
    void TearDown() override { fs::remove_all(dir); }

    // Started programs run detached and finish on their own time. This polls every 10 ms, 500
    // times, so it gives up after about 5 seconds.
    static bool waitFor(const fs::path& file) {
        for (int i = 0; i < 500; ++i) {
            if (fs::exists(file))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Splits the probe's output at NUL bytes, matching how the probe writes its records. Arguments
    // may hold line breaks, so a newline could not serve as the separator.
    static std::vector<std::string> records(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::string> out;
        std::string record;
        while (std::getline(in, record, '\0'))
            out.push_back(record);
        return out;
    }

    fs::path dir;
};

TEST_F(ProcessTest, StartedProgramRuns) {
    const fs::path byPath = dir / "by-path";
    const fs::path byName = dir / "by-name";
    // The error is preset, so the next check proves that a successful start clears it to an empty
    // string.
    std::string error = "untouched";
    EXPECT_TRUE(StartProcess({"/usr/bin/touch", byPath.string()}, &error));
    EXPECT_EQ(error, "");
    EXPECT_TRUE(StartProcess({"touch", byName.string()})); // a plain name is looked up in PATH
    EXPECT_TRUE(waitFor(byPath));
    EXPECT_TRUE(waitFor(byName));
}

TEST_F(ProcessTest, ArgumentsArriveVerbatimInADetachedProcess) {
    const fs::path output = dir / "probe.out";
    const fs::path marker = dir / "marker";
    // Several of these arguments would touch the marker if a shell parsed them. The empty string
    // checks that an empty argument still arrives as its own record.
    const std::vector<std::string> args{
        "with blank",
        "\"double quoted\"",
        "'single quoted'",
        "$(touch " + marker.string() + ")",
        "a;touch " + marker.string(),
        "`id`",
        "*",
        "",
        "$HOME",
        "back\\slash",
        "line\nbreak",
        "| cat",
        "> file",
        "-x",
    };
    // The probe's first argument is its output file, and the arguments under test follow it.
    std::vector<std::string> argv{TOLVANE_PROCESS_PROBE, output.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string error;
    ASSERT_TRUE(StartProcess(argv, &error)) << error;
    ASSERT_TRUE(waitFor(output));

    const std::vector<std::string> got = records(output);
    // The probe writes three records before the arguments: working directory, session id and
    // parent pid.
    ASSERT_EQ(got.size(), 3 + args.size());
    EXPECT_EQ(got[0], fs::current_path().string());
    // A session id that differs from ours shows that the child no longer shares our session.
    EXPECT_NE(got[1], std::to_string(getsid(0))) << "not in a session of its own";
    // A parent pid other than ours shows that the probe was reparented, not left as our direct
    // child.
    EXPECT_NE(got[2], std::to_string(getpid())) << "still our child";
    EXPECT_EQ(std::vector<std::string>(got.begin() + 3, got.end()), args);
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(ProcessTest, FailuresGiveFalseAndTheReason) {
    const fs::path plainFile = dir / "not-executable";
    std::ofstream(plainFile) << "data\n";
    // A script without a "#!" line would run under /bin/sh if a shell were involved.
    const fs::path marker = dir / "marker";
    const fs::path noShebang = dir / "no-shebang";
    // Without a "#!" line, a direct exec of this script fails. Only a shell would fall back to
    // running it and touch the marker.
    std::ofstream(noShebang) << "touch " << marker.string() << "\n";
    // owner_all makes the script executable, so the failure comes from its format, not from
    // permissions.
    fs::permissions(noShebang, fs::perms::owner_all);

    struct Case {
        std::vector<std::string> argv;
        std::string error;
    };
    // The expected texts are the system's error strings for ENOENT, EACCES and ENOEXEC. A folder
    // also gives EACCES. An empty argv gets the launcher's own text.
    const std::vector<Case> cases{
        {{"/nonexistent/folder/program"}, "No such file or directory"},
        {{"no-such-program-of-tolvane"}, "No such file or directory"},
        {{""}, "No such file or directory"},
        {{plainFile.string()}, "Permission denied"},
        {{dir.string()}, "Permission denied"},
        {{noShebang.string(), "x"}, "Exec format error"},
        {{}, "no program given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.empty() ? "(no argv)" : c.argv[0]);
        std::string error;
        EXPECT_FALSE(StartProcess(c.argv, &error));
        EXPECT_EQ(error, c.error);
    }
    // Gives a shell, if one had been involved, time to run the script before the marker is
    // checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(marker));
}

// Children of this process, and how many of them are zombies.
std::pair<int, int> children() {
    // Scans every entry of /proc and counts those whose parent pid is this process.
    int all = 0, zombies = 0;
    const std::string self = std::to_string(getpid());
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        // Entries of /proc that are not processes have no stat file, so the read fails and the
        // entry is skipped.
        if (!std::getline(in, stat))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        std::istringstream rest(stat.substr(stat.rfind(')') + 1));
        std::string state, ppid;
        // After the closing parenthesis, the first two fields are the state letter and the parent
        // pid.
        rest >> state >> ppid;
        if (ppid == self) {
            ++all;
            zombies += state == "Z";
        }
    }
    return {all, zombies};
}

TEST_F(ProcessTest, NoChildRemains) {
    // Mixes successful and failed starts. Neither kind may leave a child or a zombie behind.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(StartProcess({"/bin/true"}));
        EXPECT_FALSE(StartProcess({"/nonexistent"}));
    }
    const fs::path last = dir / "last";
    ASSERT_TRUE(StartProcess({"/usr/bin/touch", last.string()}));
    ASSERT_TRUE(waitFor(last));
    // The last child has done its work; reaping it may take a moment longer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls until no child remains or 5 seconds pass. The final check below reports whatever is
    // left.
    while (children() != std::pair<int, int>{0, 0} && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto [all, zombies] = children();
    EXPECT_EQ(zombies, 0);
    EXPECT_EQ(all, 0);
}

TEST(RecordingLauncherTest, RecordsInsteadOfStarting) {
    // The recording launcher replaces the real one. Its fail flag makes a start return false with
    // failText as the error.
    auto recording = std::make_shared<RecordingLauncher>();
    SetProcessLauncher(recording);
    std::string error;
    EXPECT_TRUE(StartProcess({"/opt/tolvane-ahk", "restart.ahk"}, &error));
    recording->fail = true;
    EXPECT_FALSE(StartProcess({"script.sh"}, &error));
    EXPECT_EQ(error, recording->failText);
    // Passing nullptr restores the default launcher, which the last line checks is a
    // PosixLauncher.
    SetProcessLauncher(nullptr);
    // The failed start is recorded as well, in call order.
    EXPECT_EQ(recording->started, (std::vector<std::vector<std::string>>{
                                      {"/opt/tolvane-ahk", "restart.ahk"}, {"script.sh"}}));
    EXPECT_NE(dynamic_cast<PosixLauncher*>(&GetProcessLauncher()), nullptr);
}

} // namespace
} // namespace tolvane
