// Start-up cost of a large key set: 2000 keys over 40 distinct pictures, started several
// times as a user starts it. Prints per run and as medians: the time from exec to the end of
// start-up and to the first frame with every key drawn (as the program reports them with
// TOLVANE_TIMING=1, see README.md), the time until its window is mapped (seen from outside),
// and the peak memory (VmHWM).
//
// Needs an X display: tests/with-xvfb.sh build/bench/startup/bench_startup [options]
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace tolvane::e2e;

namespace {

struct Options {
    int runs = 5;
    int keys = 1999; // with the end record: 2000 records, the key table's capacity
    int pictures = 40;
    int timeoutSeconds = 60;
};

// The number after "tolvane: <what> " in the program's standard error.
std::optional<double> Reported(const std::string& err, const std::string& what) {
    const std::string tag = "tolvane: " + what + " ";
    const size_t at = err.find(tag);
    if (at == std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    const char* start = err.c_str() + at + tag.size();
    const double v = std::strtod(start, &end);
    if (end == start)
        return std::nullopt;
    return v;
}

std::optional<double> Median(std::vector<double> v) {
    if (v.empty())
        return std::nullopt;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Ms(std::optional<double> v) {
    if (!v)
        return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f ms", *v);
    return buf;
}

std::string Mb(std::optional<double> kb) {
    if (!kb)
        return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f MB", *kb / 1024.0);
    return buf;
}

// A grid of keys over every shape kind, in view of the camera, pictures and sounds shared.
void BuildKeySet(KeySetFixture& f, const Options& o) {
    const int columns = 50;
    f.keys.Setting(3, "800");
    f.keys.Setting(4, "600");
    f.keys.Setting(17, "1200");
    const Shape shapes[] = {Shape::Plane, Shape::Disk, Shape::Cube, Shape::Sphere, Shape::Cylinder};
    for (int k = 0; k < o.keys; ++k) {
        KeySpec key;
        char name[64];
        std::snprintf(name, sizeof name, "1 pictures\\p%02d.png", k % o.pictures + 1);
        key.picture = name;
        std::snprintf(name, sizeof name, "2 sounds\\s%d.wav", k % 10 + 1);
        key.sound = name;
        key.shape = k % 50 == 49 ? Shape::Actor : shapes[k % 5];
        key.x = std::to_string((k % columns - columns / 2) * 20);
        key.y = std::to_string((k / columns - o.keys / columns / 2) * 20);
        key.width = key.height = "18";
        key.depth = key.shape == Shape::Plane || key.shape == Shape::Disk ? "255" : "18";
        if (key.shape == Shape::Actor)
            key.width = key.height = key.depth = "900";
        key.script = {"; key " + std::to_string(k + 1)};
        f.keys.keys.push_back(key);
    }
    for (int p = 1; p <= o.pictures; ++p) {
        char name[64];
        std::snprintf(name, sizeof name, "1 pictures\\p%02d.png", p);
        f.MakePicture(name, QColor::fromHsv(p * 360 / (o.pictures + 1), 200, 230), 128);
    }
    for (int s = 1; s <= 10; ++s)
        f.MakeSound("2 sounds\\s" + std::to_string(s) + ".wav", 300 + 60 * s, 120);
    f.Write();
}

void Usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s [--runs N] [--keys N] [--pictures N] [--timeout SECONDS]\n"
                 "Needs an X display, for instance: tests/with-xvfb.sh %s\n",
                 self, self);
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        auto next = [&](int& target) {
            if (i + 1 >= argc)
                return false;
            target = std::atoi(argv[++i]);
            return target > 0;
        };
        bool ok = false;
        if (!std::strcmp(argv[i], "--runs"))
            ok = next(o.runs);
        else if (!std::strcmp(argv[i], "--keys"))
            ok = next(o.keys) && o.keys <= 1999; // the end record takes the 2000th place
        else if (!std::strcmp(argv[i], "--pictures"))
            ok = next(o.pictures);
        else if (!std::strcmp(argv[i], "--timeout"))
            ok = next(o.timeoutSeconds);
        if (!ok) {
            Usage(argv[0]);
            return 2;
        }
    }
    if (const char* d = std::getenv("DISPLAY"); !d || !*d) {
        std::fprintf(stderr, "bench_startup: no X display.\n");
        Usage(argv[0]);
        return 2;
    }
    KeySetFixture f("Bench");
    f.env["TOLVANE_TIMING"] = "1";
    BuildKeySet(f, o);
    std::printf("key set: %d keys, %d pictures, key file %ld bytes, program %s\n", o.keys,
                o.pictures, static_cast<long>(fs::file_size(f.KeyFilePath())),
                BuiltProgram().c_str());

    std::vector<double> startup, firstFrame, mapped, peak;
    for (int r = 1; r <= o.runs; ++r) {
        // Every run starts from the same state: no hive, no work directory, no records.
        std::error_code ec;
        fs::remove(f.HivePath(), ec);
        fs::remove(f.MessagesPath(), ec);
        fs::remove(f.StartsPath(), ec);
        fs::remove_all(f.WorkDir(), ec);

        ProgramRun run(f);
        std::optional<double> mappedMs;
        std::optional<long> hwm;
        const bool finished = run.WaitFor(
            [&] {
                if (auto kb = run.StatusKb("VmHWM"))
                    hwm = std::max(hwm.value_or(0), *kb);
                if (!mappedMs && ViewableWindowOfPid(run.Pid()))
                    mappedMs = static_cast<double>(MonotonicNs() - run.StartNs()) / 1e6;
                const std::string err = run.Stderr();
                return Reported(err, "first-frame").has_value() || run.Exit().has_value() ||
                       (mappedMs && !Reported(err, "startup-done") &&
                        static_cast<double>(MonotonicNs() - run.StartNs()) / 1e6 >
                            *mappedMs + 1000);
            },
            std::chrono::seconds(o.timeoutSeconds));
        if (auto kb = run.StatusKb("VmHWM"))
            hwm = std::max(hwm.value_or(0), *kb);
        const std::string err = run.Stderr();
        const auto s = Reported(err, "startup-done");
        const auto ff = Reported(err, "first-frame");
        run.Stop();
        std::printf("run %d: startup-done %s, first-frame %s, window mapped %s, peak %s%s\n", r,
                    Ms(s).c_str(), Ms(ff).c_str(), Ms(mappedMs).c_str(),
                    Mb(hwm ? std::optional<double>(*hwm) : std::nullopt).c_str(),
                    finished ? "" : " (timed out)");
        if (run.Exit() && run.Exit()->exited && !ff && !mappedMs)
            std::printf("  the program ended with status %d; its last words:\n%s\n",
                        run.Exit()->code,
                        err.substr(err.size() > 600 ? err.size() - 600 : 0).c_str());
        if (s)
            startup.push_back(*s);
        if (ff)
            firstFrame.push_back(*ff);
        if (mappedMs)
            mapped.push_back(*mappedMs);
        if (hwm)
            peak.push_back(static_cast<double>(*hwm));
    }

    std::printf("median over %d runs: startup-done %s, first-frame %s, window mapped %s, "
                "peak %s\n",
                o.runs, Ms(Median(startup)).c_str(), Ms(Median(firstFrame)).c_str(),
                Ms(Median(mapped)).c_str(), Mb(Median(peak)).c_str());
    if (startup.empty())
        std::printf("the program did not report its start-up (see README.md: TOLVANE_TIMING)\n");
    const auto ffm = Median(firstFrame);
    const auto pm = Median(peak);
    std::printf("targets: first frame under 500 ms: %s; peak memory under 300 MB: %s\n",
                ffm ? (*ffm < 500 ? "met" : "MISSED") : "not measured",
                pm ? (*pm / 1024 < 300 ? "met" : "MISSED") : "not measured");
    return mapped.empty() && startup.empty() ? 1 : 0;
}
