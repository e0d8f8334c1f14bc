// CPU cost of a still program: builds the main window's scene and its sound handlers, shows
// the window, plays the start sound once, lets it end, then measures the process's CPU time
// (user + system, all threads, getrusage) over a stretch of idle event loop and prints it as
// a percentage of one core. Target: under 1 %.
//
// Needs an X display and an audio driver that costs what a real one costs while idle:
//   ALSOFT_DRIVERS=null tests/with-xvfb.sh build/bench/idle/bench_idle [--seconds 10]
#include "channel/Sounds.h"
#include "core/Settings.h"
#include "forms/MainScene.h"
#include "forms/TForm1.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <sndfile.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void RunFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A one-second 440 Hz tone, mono 16 bit, for the start sound.
bool WriteTone(const std::filesystem::path& file) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!out)
        return false;
    std::vector<float> data(44100);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * double(i) / 44100.0));
    const bool ok =
        sf_writef_float(out, data.data(), sf_count_t(data.size())) == sf_count_t(data.size());
    return sf_close(out) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    int seconds = 10;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::max(1, std::atoi(argv[++i]));

    const auto dir = std::filesystem::temp_directory_path() /
                     ("tolvane-bench-idle-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "2 sounds");
    setenv("TOLVANE_REGISTRY", (dir / "registry.sqlite3").c_str(), 1);
    if (!WriteTone(dir / "2 sounds" / "intro.wav")) {
        std::fputs("bench_idle: cannot write the test tone\n", stderr);
        return 1;
    }

    QApplication app(argc, argv);
    int rc = 0;
    {
        using namespace tolvane;
        Settings.Load({"100", "50", "300", "200", "255", "0",   "10",  "10",   "40",
                       "40",  "",   "0",   "1",   "0",   "0",   "300", "1000", "0",
                       "1",   "1",  "0",   "5",   "1",   "100", "1",   "1"});
        MainScene scene;
        TForm1 form;
        ShowMainScene(form, scene);
        InstallSoundHandlers(form, scene);
        form.SoundTimer1->SetEnabled(true); // polls for the sibling's sound request
        form.show();
        scene.GLSoundLibrary1.Add((dir / "2 sounds" / "intro.wav").string());
        RunFor(500); // mapped and drawn
        form.startsound1->click();
        const bool played = scene.GLSMBASS1.VoicesPlaying() == 1;
        RunFor(3000); // the one-second sound and whatever follows its end
        std::printf("start sound %s; sound device %s\n", played ? "played" : "NOT played",
                    scene.GLSMBASS1.DevicePaused() ? "paused" : "running");

        const double before = CpuSeconds();
        RunFor(seconds * 1000);
        const double used = CpuSeconds() - before;
        const double percent = 100.0 * used / seconds;
        std::printf("idle CPU: %.2f %% of one core over %d s (%.3f s of CPU); cadencer %s; "
                    "target under 1 %%\n",
                    percent, seconds, used, scene.GLCadencer1.Running() ? "running" : "stopped");
        rc = percent < 1.0 && played ? 0 : 2;
    }
    std::filesystem::remove_all(dir);
    return rc;
}
