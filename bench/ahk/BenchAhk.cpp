// Median wall time of a script of five RegWrite lines, from the interpreter's start to its
// end: what a click on a key costs before the script's effect can show.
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
    std::vector<double> ms;
    for (int i = 0; i < runs + 1; ++i) {
        char* args[] = {const_cast<char*>(exe.c_str()), const_cast<char*>(script.c_str()), nullptr};
        auto t0 = std::chrono::steady_clock::now();
        pid_t pid = -1;
        if (posix_spawn(&pid, args[0], nullptr, nullptr, args, environ) != 0) {
            std::fprintf(stderr, "bench_ahk: cannot start %s\n", exe.c_str());
            return 1;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        auto t1 = std::chrono::steady_clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "bench_ahk: the script failed (status %d)\n", status);
            return 1;
        }
        if (i > 0) // the first run warms the file cache and creates the hive
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    double median = ms[ms.size() / 2];
    std::printf("tolvane-ahk, 5 RegWrite lines, process start included: median %.2f ms over %d "
                "runs (min %.2f, max %.2f; target < 20 ms)\n",
                median, runs, ms.front(), ms.back());
    fs::remove_all(dir);
    return 0;
}
