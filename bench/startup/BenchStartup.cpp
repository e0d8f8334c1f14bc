// Start-up cost of a large key set: 2000 keys over 40 distinct pictures and 10 sounds (--sounds N
// for more; or the demo key set),
// started several times as a user starts it. Each run starts the program twice: with an empty
// shader cache of its own (cold), then again with the cache that start filled (warm), as a
// user's first and every later start. Prints per start and as medians per cache state: the
// time the key records took to read, the time from exec to the end of start-up and to the first
// frame with every key drawn, the CPU time used by that frame (as the program reports them with
// TOLVANE_TIMING=1, see README.md), the time until its window is mapped (seen from outside), and
// the peak memory (VmHWM). With
// --peer, the on-screen keyboard onboard is started the same way after each pair and its
// window mapping time compared with the warm start's. With --floor PROGRAM (bench_floor: a Qt
// window with one QOpenGLWidget that draws one frame), that program is started after each warm
// start, the same way and with the same shader cache, and the warm start's first frame is
// compared with its.
//
// Needs an X display: tests/with-xvfb.sh --wm build/bench/startup/bench_startup [options]
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace tolvane::e2e;

namespace {

struct Options {
    int runs = 5;
    int keys = 1999; // with the end record: 2000 records, the key table's capacity
    int pictures = 40;
    int sounds = 10; // distinct sound files; --sounds 1999 gives every key its own
    int timeoutSeconds = 60;
    bool demo = false; // the demo key set instead of the generated one
    bool peer = false; // onboard after each pair, where it is installed
    std::string floor; // the floor program, started after each warm start
};

// What one start showed.
struct Sample {
    std::optional<double> keysRead, startup, firstFrame, firstFrameCpu, mapped, peakKb;
    bool finished = false;
    std::string lastWords; // the end of stderr when it ended without a window
};

// Every figure of one kind of start, over the runs.
struct Series {
    std::vector<double> keysRead, startup, firstFrame, firstFrameCpu, mapped, peak;
    void Add(const Sample& s) {
        for (auto [from, to] : {std::pair{&s.keysRead, &keysRead},
                                {&s.startup, &startup},
                                {&s.firstFrame, &firstFrame},
                                {&s.firstFrameCpu, &firstFrameCpu},
                                {&s.mapped, &mapped},
                                {&s.peakKb, &peak}})
            if (*from)
                to->push_back(**from);
    }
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

// A grid of keys over every shape kind, in view of the camera, pictures and sounds shared
// (each key its own sound with --sounds 1999).
void BuildKeySet(KeySetFixture& f, const Options& o) {
    if (o.demo) {
        LayOutDemo(f);
        return;
    }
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
        std::snprintf(name, sizeof name, "2 sounds\\s%d.wav", k % o.sounds + 1);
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
    for (int s = 1; s <= o.sounds; ++s)
        f.MakeSound("2 sounds\\s" + std::to_string(s) + ".wav", 300 + 60 * (s % 20), 120);
    f.Write();
}

// Starts the program once from a clean state (no hive, no work directory, no records) with
// its shader cache in `shaderCache`.
Sample StartOnce(KeySetFixture& f, const Options& o, const fs::path& shaderCache) {
    std::error_code ec;
    fs::remove(f.HivePath(), ec);
    fs::remove(f.MessagesPath(), ec);
    fs::remove(f.StartsPath(), ec);
    fs::remove_all(f.WorkDir(), ec);
    f.env["MESA_SHADER_CACHE_DIR"] = shaderCache.string();

    Sample s;
    ProgramRun run(f);
    std::optional<long> hwm;
    s.finished = run.WaitFor(
        [&] {
            if (auto kb = run.StatusKb("VmHWM"))
                hwm = std::max(hwm.value_or(0), *kb);
            if (!s.mapped && ViewableWindowOfPid(run.Pid()))
                s.mapped = static_cast<double>(MonotonicNs() - run.StartNs()) / 1e6;
            const std::string err = run.Stderr();
            return Reported(err, "first-frame-cpu").has_value() || run.Exit().has_value() ||
                   (s.mapped && !Reported(err, "startup-done") &&
                    static_cast<double>(MonotonicNs() - run.StartNs()) / 1e6 > *s.mapped + 1000);
        },
        std::chrono::seconds(o.timeoutSeconds));
    if (auto kb = run.StatusKb("VmHWM"))
        hwm = std::max(hwm.value_or(0), *kb);
    const std::string err = run.Stderr();
    s.keysRead = Reported(err, "keys-read");
    s.startup = Reported(err, "startup-done");
    s.firstFrame = Reported(err, "first-frame");
    s.firstFrameCpu = Reported(err, "first-frame-cpu");
    if (hwm)
        s.peakKb = static_cast<double>(*hwm);
    run.Stop();
    if (run.Exit() && run.Exit()->exited && !s.firstFrame && !s.mapped)
        s.lastWords = "the program ended with status " + std::to_string(run.Exit()->code) +
                      "; its last words:\n" + err.substr(err.size() > 600 ? err.size() - 600 : 0);
    return s;
}

// The process and every process below it.
std::vector<pid_t> ProcessTree(pid_t root) {
    std::vector<pid_t> all{root};
    for (size_t i = 0; i < all.size(); ++i) {
        std::ifstream children("/proc/" + std::to_string(all[i]) + "/task/" +
                               std::to_string(all[i]) + "/children");
        for (pid_t child; children >> child;)
            all.push_back(child);
    }
    return all;
}

// onboard found on PATH, or empty.
fs::path FindPeer(const Env& env) {
    const std::string path = env.contains("PATH") ? env.at("PATH") : "";
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos)
            end = path.size();
        const fs::path candidate = fs::path(path.substr(start, end - start)) / "onboard";
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

// Milliseconds from exec until onboard's window is mapped. It needs a session bus (without
// one it ends at start): each start gets a private one, which the time includes.
std::optional<double> PeerMapped(const KeySetFixture& f, const Options& o) {
    RunSpec peer;
    peer.argv = {"dbus-run-session", "--", "onboard"};
    peer.startDir = f.Root();
    peer.env = f.Environment();
    peer.outputDir = f.Root();
    ProgramRun run(std::move(peer));
    std::optional<double> mapped;
    run.WaitFor(
        [&] {
            for (pid_t p : ProcessTree(run.Pid()))
                if (ViewableWindowOfPid(p)) {
                    mapped = static_cast<double>(MonotonicNs() - run.StartNs()) / 1e6;
                    return true;
                }
            return run.Exit().has_value();
        },
        std::chrono::seconds(o.timeoutSeconds));
    run.Stop();
    return mapped;
}

// The floor program started as the warm start was: same folder, environment and shader cache.
// Reports as the program does; its window is a cross-check.
Sample FloorOnce(const KeySetFixture& f, const Options& o, const fs::path& shaderCache) {
    RunSpec floorRun;
    floorRun.argv = {o.floor};
    floorRun.executable = o.floor;
    floorRun.startDir = f.Root();
    floorRun.env = f.Environment();
    floorRun.env["MESA_SHADER_CACHE_DIR"] = shaderCache.string();
    floorRun.outputDir = f.Root() / "floor";
    fs::create_directories(floorRun.outputDir);
    Sample s;
    ProgramRun run(std::move(floorRun));
    s.finished = run.WaitFor(
        [&] {
            if (!s.mapped && ViewableWindowOfPid(run.Pid()))
                s.mapped = static_cast<double>(MonotonicNs() - run.StartNs()) / 1e6;
            return Reported(run.Stderr(), "first-frame-cpu").has_value() || run.Exit().has_value();
        },
        std::chrono::seconds(o.timeoutSeconds));
    const std::string err = run.Stderr();
    s.firstFrame = Reported(err, "first-frame");
    s.firstFrameCpu = Reported(err, "first-frame-cpu");
    if (auto kb = run.StatusKb("VmHWM"))
        s.peakKb = static_cast<double>(*kb);
    run.Stop();
    return s;
}

void PrintSample(int r, const char* cache, const Sample& s) {
    std::printf("run %d, cache %s: keys-read %s, startup-done %s, first-frame %s, first-frame "
                "cpu %s, window mapped %s, peak %s%s\n",
                r, cache, Ms(s.keysRead).c_str(), Ms(s.startup).c_str(), Ms(s.firstFrame).c_str(),
                Ms(s.firstFrameCpu).c_str(), Ms(s.mapped).c_str(), Mb(s.peakKb).c_str(),
                s.finished ? "" : " (timed out)");
    if (!s.lastWords.empty())
        std::printf("  %s\n", s.lastWords.c_str());
}

void PrintMedians(const Options& o, const char* cache, const Series& s) {
    std::printf("median over %d runs, cache %s: keys-read %s, startup-done %s, first-frame %s, "
                "first-frame cpu %s, window mapped %s, peak %s\n",
                o.runs, cache, Ms(Median(s.keysRead)).c_str(), Ms(Median(s.startup)).c_str(),
                Ms(Median(s.firstFrame)).c_str(), Ms(Median(s.firstFrameCpu)).c_str(),
                Ms(Median(s.mapped)).c_str(), Mb(Median(s.peak)).c_str());
}

size_t FilesBelow(const fs::path& dir) {
    size_t n = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            ++n;
    return n;
}

void Usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s [--runs N] [--keys N] [--pictures N] [--sounds N] [--demo] [--peer] "
                 "[--floor PROGRAM] [--timeout SECONDS]\n"
                 "Needs an X display, for instance: tests/with-xvfb.sh --wm %s\n",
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
        else if (!std::strcmp(argv[i], "--sounds"))
            ok = next(o.sounds);
        else if (!std::strcmp(argv[i], "--timeout"))
            ok = next(o.timeoutSeconds);
        else if (!std::strcmp(argv[i], "--demo"))
            ok = o.demo = true;
        else if (!std::strcmp(argv[i], "--peer"))
            ok = o.peer = true;
        else if (!std::strcmp(argv[i], "--floor") && i + 1 < argc)
            ok = !(o.floor = argv[++i]).empty();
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
    KeySetFixture f(o.demo ? "Demo" : "Bench");
    f.env["TOLVANE_TIMING"] = "1";
    BuildKeySet(f, o);
    if (o.demo)
        std::printf("key set: the demo, program %s\n", BuiltProgram().c_str());
    else
        std::printf("key set: %d keys, %d pictures, %d sounds, key file %ld bytes, program %s\n",
                    o.keys, o.pictures, o.sounds, static_cast<long>(fs::file_size(f.KeyFilePath())),
                    BuiltProgram().c_str());
    const fs::path peer = o.peer ? FindPeer(f.Environment()) : fs::path();
    if (o.peer && peer.empty())
        std::printf("peer: skipped, onboard is not installed\n");

    Series cold, warm, floorStarts;
    std::vector<double> peerMapped, ratios, floorRatios;
    for (int r = 1; r <= o.runs; ++r) {
        // A cache folder of the run's own: empty for the cold start, as that start left it for
        // the warm one.
        const fs::path cache = f.Root() / ("shader-cache-" + std::to_string(r));
        std::error_code ec;
        fs::remove_all(cache, ec);
        fs::create_directories(cache);
        const Sample c = StartOnce(f, o, cache);
        PrintSample(r, "cold", c);
        if (r == 1)
            std::printf("  the cold start left %zu files in its shader cache%s\n",
                        FilesBelow(cache),
                        FilesBelow(cache) ? "" : " (this Mesa keeps none: warm is cold again)");
        const Sample w = StartOnce(f, o, cache);
        PrintSample(r, "warm", w);
        cold.Add(c);
        warm.Add(w);
        if (!o.floor.empty()) {
            const Sample fl = FloorOnce(f, o, cache);
            floorStarts.Add(fl);
            std::string ratio = "-";
            if (fl.firstFrame && w.firstFrame) {
                floorRatios.push_back(*w.firstFrame / *fl.firstFrame);
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.2f x", floorRatios.back());
                ratio = buf;
            }
            std::printf("run %d, floor: first-frame %s, first-frame cpu %s, window mapped %s; "
                        "ours (warm) / floor %s\n",
                        r, Ms(fl.firstFrame).c_str(), Ms(fl.firstFrameCpu).c_str(),
                        Ms(fl.mapped).c_str(), ratio.c_str());
        }
        if (!peer.empty()) {
            const auto p = PeerMapped(f, o);
            std::string ratio = "-";
            if (p)
                peerMapped.push_back(*p);
            if (p && w.mapped) {
                ratios.push_back(*w.mapped / *p);
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.2f x", ratios.back());
                ratio = buf;
            }
            std::printf("run %d, peer onboard: window mapped %s; ours (warm) / onboard %s\n", r,
                        Ms(p).c_str(), ratio.c_str());
        }
    }

    PrintMedians(o, "cold", cold);
    PrintMedians(o, "warm", warm);
    if (!peer.empty()) {
        const auto ratio = Median(ratios);
        char buf[32] = "-";
        if (ratio)
            std::snprintf(buf, sizeof buf, "%.2f x", *ratio);
        std::printf("median over %d runs, peer onboard: window mapped %s; ours (warm) / onboard "
                    "%s\n",
                    o.runs, Ms(Median(peerMapped)).c_str(), buf);
    }
    if (!o.floor.empty()) {
        const auto ratio = Median(floorRatios);
        char buf[32] = "-";
        if (ratio)
            std::snprintf(buf, sizeof buf, "%.2f x", *ratio);
        std::printf("median over %d runs, floor: first-frame %s, first-frame cpu %s; ours (warm) "
                    "/ floor %s\n",
                    o.runs, Ms(Median(floorStarts.firstFrame)).c_str(),
                    Ms(Median(floorStarts.firstFrameCpu)).c_str(), buf);
    }
    if (warm.startup.empty())
        std::printf("the program did not report its start-up (see README.md: TOLVANE_TIMING)\n");
    const auto cpu = Median(warm.firstFrameCpu);
    const auto pm = Median(warm.peak);
    std::printf("targets: CPU time to the first frame, warm cache, at most 600 ms: %s; peak "
                "memory under 300 MB: %s\n",
                cpu ? (*cpu <= 600 ? "met" : "MISSED") : "not measured",
                pm ? (*pm / 1024 < 300 ? "met" : "MISSED") : "not measured");
    return cold.mapped.empty() && warm.mapped.empty() && warm.startup.empty() ? 1 : 0;
}
