// What the mix poller and the window command timer cost while nothing happens: they run every
// 25 and 100 ms for as long as the program runs, so an idle tick must be its registry reads and
// nothing else. Prints the time per tick and the heap allocations per tick next to what the
// registry reads alone allocate. Runs offscreen on a temporary hive; on a real X server
// (QT_QPA_PLATFORM=xcb, e.g. under tests/with-xvfb.sh) it also measures the window command tick
// as the program runs it: the pointer and the window's place asked of the X server, with the
// pointer moved (by another connection) before every tick.
#include "channel/AutoHide.h"
#include "channel/MixPoller.h"
#include "channel/WindowCommands.h"
#include "core/KeyTable.h"
#include "core/RegistryDefaults.h"
#include "core/Settings.h"
#include "forms/MainScene.h"
#include "forms/TForm1.h"
#include "forms/TForm3.h"
#include "forms/TForm6.h"
#include "forms/TForm8.h"
#include "platform/registry/RegStore.h"
#include "support/TempHive.h"

#include <QApplication>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

long allocations = 0;

} // namespace

void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace tolvane;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Cost {
    double micros;
    double allocs;
};

template <class F> Cost Measure(int rounds, F&& tick) {
    tick(); // first use: statements prepared, labels set
    const long a = allocations;
    const Clock::time_point t = Clock::now();
    for (int i = 0; i < rounds; ++i)
        tick();
    const double s = std::chrono::duration<double>(Clock::now() - t).count();
    return {s / rounds * 1e6, static_cast<double>(allocations - a) / rounds};
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const fs::path dir = bench::UseTempHive("mix");
    if (dir.empty())
        return 1;

    KeySetName = "Bench";
    const std::string key = KeySetKey(KeySetName);
    Settings.Load({"100", "50", "300", "200", "255", "0",   "10",  "10",   "40",
                   "40",  "",   "0",   "1",   "0",   "0",   "300", "1000", "0",
                   "1",   "1",  "0",   "5",   "1",   "100", "1",   "1"});
    WriteRegistryDefaults(DefaultsInputFrom(KeySetName, Settings, 1920, 1080, "/bench/Bench"));
    WriteWindowBoxCopy(KeySetName, Settings, WindowBox::Expanded);
    WriteWindowBoxCopy(KeySetName, Settings, WindowBox::Collapsed);
    RegWriteInteger(key, "Folowpointer", 1, HKEY_CURRENT_USER);

    {
        MainScene scene;
        TForm1 form1;
        TForm3 form3(form1.PopupMenu2);
        TForm6 form6;
        TForm8 form8;
        int rearm = 0;
        form1.setGeometry(100, 50, 300, 200);
        form1.show();
        auto autoHide = InstallAutoHide(form1, form3, form6, form8, rearm, key);
        auto mix = InstallMixPoller(form1, form3, scene, key);
        WindowCommandLinks links;
        links.keySetName = KeySetName;
        links.cursorPos = [] { return QPoint(200, 100); };
        links.setStaysOnTop = [](bool) {};
        links.screen.width = 1920;
        links.screen.height = 1080;
        auto commands = InstallWindowCommands({form1, form3, form8, scene}, links, autoHide);

        const int rounds = 4000;
        // The reads of an idle tick on their own: 15 values under the key set's key and 2 under
        // "Cam" for the mix poller; 4 under the key set's key and 2 box triggers for the window
        // command timer (the popup stays up while the pointer is over the window, so
        // "Hidewindow" is read once).
        const std::string cam = key + "\\Cam";
        const std::string maxBox = key + "\\PosWindow\\MainMaxWindow";
        const std::string minBox = key + "\\PosWindow\\MainMinWindow";
        std::vector<std::pair<const std::string*, std::string>> mixReads, windowReads;
        for (const char* n :
             {"Folowpointer", "SendkeyAuto", "quit", "ShowDesignModus", "ShowMoveModus", "SoundOn",
              "SoundOff", "AutoHide", "ShowInTaskbar", "AlwaysOnTop", "BorderLess", "ShowMenu",
              "IdleModus", "ShowAxis", "ShowHint"})
            mixReads.emplace_back(&key, n);
        mixReads.emplace_back(&cam, "CamPosAuto");
        mixReads.emplace_back(&cam, "ZoomCamScaleAuto");
        for (const char* n : {"restart", "Hidewindow", "HidegroupAuto", "ShowgroupAuto"})
            windowReads.emplace_back(&key, n);
        windowReads.emplace_back(&maxBox, "StartAuto");
        windowReads.emplace_back(&minBox, "StartAuto");
        auto readAll = [](const auto& reads) {
            for (const auto& [path, name] : reads)
                (void)RegReadInteger(*path, name, HKEY_CURRENT_USER);
        };
        const Cost mixAlone = Measure(rounds, [&] { readAll(mixReads); });
        const Cost windowAlone = Measure(rounds, [&] { readAll(windowReads); });
        const Cost mixTick = Measure(rounds, [&] { mix->TimermixTimer(); });
        const Cost windowTick = Measure(rounds, [&] { commands->Timerautohide1Timer(); });
        std::printf("mix poller idle tick: %.1f us (%.2f%% of 25 ms), %.1f allocations; "
                    "its %zu reads alone: %.1f us, %.1f allocations\n",
                    mixTick.micros, mixTick.micros / 250, mixTick.allocs, mixReads.size(),
                    mixAlone.micros, mixAlone.allocs);
        std::printf("window command idle tick: %.1f us (%.2f%% of 100 ms), %.1f allocations; "
                    "its %zu reads alone: %.1f us, %.1f allocations\n",
                    windowTick.micros, windowTick.micros / 1000, windowTick.allocs,
                    windowReads.size(), windowAlone.micros, windowAlone.allocs);
        std::printf("together: %.2f%% of one core\n",
                    (mixTick.micros * 40 + windowTick.micros * 10) / 1e4);

        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            WindowCommandLinks real = links;
            real.cursorPos = nullptr; // the X server's pointer, with the window's place
            auto onServer = InstallWindowCommands({form1, form3, form8, scene}, real, autoHide);
            Display* mover = XOpenDisplay(nullptr);
            if (mover == nullptr) {
                std::fprintf(stderr, "bench_mix: no second X connection\n");
                return 1;
            }
            int step = 0;
            auto move = [&] {
                ++step;
                XWarpPointer(mover, None, DefaultRootWindow(mover), 0, 0, 0, 0, 150 + step % 100,
                             100 + step % 50);
                XSync(mover, False);
            };
            const int xRounds = 1000;
            const Cost moveAlone = Measure(xRounds, move);
            const Cost moving = Measure(xRounds, [&] {
                move();
                onServer->Timerautohide1Timer();
                app.processEvents();
            });
            const Cost still = Measure(xRounds, [&] {
                onServer->Timerautohide1Timer();
                app.processEvents();
            });
            XCloseDisplay(mover);
            std::printf("window command tick on the X server, pointer moving: %.1f us (%.2f%% of "
                        "100 ms) beside %.1f us to move the pointer; pointer still: %.1f us\n",
                        moving.micros - moveAlone.micros, (moving.micros - moveAlone.micros) / 1000,
                        moveAlone.micros, still.micros);
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
