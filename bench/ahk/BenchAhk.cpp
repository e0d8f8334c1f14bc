// Median wall time of a script of five RegWrite lines, from the interpreter's start to its
// end: what a click on a key costs before the script's effect can show. /bin/true is started
// the same way in the same runs (turn about), so the ratio of the two holds on a loaded machine.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const std::string exe = argc > 1 ? argv[1] : TOLVANE_AHK_EXE;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 50;
    std::string pattern = (fs::temp_directory_path() / "ahk-bench-XXXXXX").string();
    fs::path dir = mkdtemp(pattern.data());
    setenv("TOLVANE_REGISTRY", (dir / "hive.sqlite3").c_str(), 1);
    fs::path script = dir / "key1.ahk";
    {
        std::ofstream out(script, std::ios::binary);
        const std::string k = "software\\qtolvane 1.0\\Bench Keys";
        out << "RegWrite, REG_SZ, HKEY_CURRENT_USER, " << k << ",Hidegroup,ac\r\n"
            << "RegWrite, REG_DWORD, HKEY_CURRENT_USER, " << k << ",HidegroupAuto,1  ;Start\r\n"
            << "RegWrite, REG_SZ, HKEY_CURRENT_USER, " << k << "\\,HideKey,1[5;9]\r\n"
            << "RegWrite, REG_SZ, HKEY_CURRENT_USER, " << k << "\\Cam,CamPosX,150\r\n"
            << "RegWrite, REG_DWORD, HKEY_CURRENT_USER, " << k << "\\Cam,CamPosAuto,1\r\n";
    }
    // Wall time of one start of `args` to its end; negative when it could not start or failed.
    auto timed = [](char* const* args) {
        auto t0 = std::chrono::steady_clock::now();
        pid_t pid = -1;
        if (posix_spawn(&pid, args[0], nullptr, nullptr, args, environ) != 0)
            return -1.0;
        int status = 0;
        waitpid(pid, &status, 0);
        auto t1 = std::chrono::steady_clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return -1.0;
        return std::chrono::duration<double, std::milli>(t1 - t0).count();
    };
    std::vector<double> ms;
    std::vector<double> bare;
    for (int i = 0; i < runs + 1; ++i) {
        char* args[] = {const_cast<char*>(exe.c_str()), const_cast<char*>(script.c_str()), nullptr};
        char* trueArgs[] = {const_cast<char*>("/bin/true"), nullptr};
        double t = timed(args);
        double b = timed(trueArgs);
        if (t < 0) {
            std::fprintf(stderr, "bench_ahk: the script failed to run (%s)\n", exe.c_str());
            return 1;
        }
        if (i > 0) { // the first run warms the file cache and creates the hive
            ms.push_back(t);
            bare.push_back(b);
        }
    }
    std::sort(ms.begin(), ms.end());
    std::sort(bare.begin(), bare.end());
    double median = ms[ms.size() / 2];
    double bareMedian = bare[bare.size() / 2];
    std::printf("tolvane-ahk, 5 RegWrite lines, process start included: median %.2f ms over %d "
                "runs (min %.2f, max %.2f); /bin/true started the same way: median %.2f ms "
                "(min %.2f, max %.2f)\n",
                median, runs, ms.front(), ms.back(), bareMedian, bare.front(), bare.back());
    std::printf("ratio to /bin/true: median %.2f (goal <= 1.3)\n", median / bareMedian);
    fs::remove_all(dir);
    return 0;
}
