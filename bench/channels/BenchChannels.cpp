// What the key and picture channels cost: the five key channels and the five picture channels
// poll every 50 ms for as long as the program runs, so their idle tick must stay a handful of
// registry reads; a command on a range of all 2000 keys must fit in one tick, and so must a
// picture list whose count is missing. Exits with 1 when that last one takes 5 ms or more.
// Runs on a temporary hive; prints one line per measurement.
#include "channel/KeyChannels.h"
#include "channel/PictureChannels.h"
#include "core/KeyTable.h"
#include "core/RegistryDefaults.h"
#include "platform/registry/RegStore.h"
#include "platform/scene/Shapes.h"
#include "support/TempHive.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace tolvane;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

} // namespace

int main() {
    const fs::path dir = bench::UseTempHive("channels");
    if (dir.empty())
        return 1;

    KeySetName = "Bench";
    const std::string keySetKey = KeySetKey(KeySetName);
    // The idle values as start-up leaves them.
    const RegistryDefaultsInput input{KeySetName, 1920, 1080, "/bench/tolvane", "0", "0", "0"};
    WriteRegistryDefaults(input);

    // A full key set: 1999 cube keys and the EndRecord.
    scene::DummyCube root;
    for (int k = 1; k <= MaxKeys - 1; ++k) {
        KeyFields(k, ColShapeKind) = Cell("3");
        KeyCubes[k] = root.AddNew<scene::Cube>("key" + std::to_string(k));
    }
    RecordCount = MaxKeys;

    std::vector<std::unique_ptr<KeyCommandChannel>> keys;
    std::vector<std::unique_ptr<PictureChannel>> pictures;
    for (int n = 1; n <= KeyChannelCount; ++n)
        keys.push_back(std::make_unique<KeyCommandChannel>(n, keySetKey, NumberFormat{}));
    for (int n = 1; n <= PictureChannelCount; ++n)
        pictures.push_back(std::make_unique<PictureChannel>(n, keySetKey, dir));

    // Idle: all ten channels once per round, as every 50 ms in the program.
    const int rounds = 2000;
    Clock::time_point t = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        for (auto& c : keys)
            c->Tick();
        for (auto& c : pictures)
            c->Tick();
    }
    const double idle = Seconds(t) / rounds;
    std::printf("idle: %.1f us for the ten channels' ticks (%.2f%% of one 50 ms period)\n",
                idle * 1e6, idle / 0.05 * 100);

    // One command on every key, then back: one tick each.
    const int commands = 20;
    double worst = 0, total = 0;
    for (int i = 0; i < commands; ++i) {
        RegWriteString(keySetKey, i % 2 ? "MoveKey" : "TurnKey",
                       i % 2 ? "1[1;2000;150;-50;" + std::to_string(i) + "]"
                             : "1[1;2000;10;20;" + std::to_string(i) + "]",
                       HKEY_CURRENT_USER);
        t = Clock::now();
        keys[0]->Tick();
        const double s = Seconds(t);
        total += s;
        worst = std::max(worst, s);
    }
    std::printf("a command on 1999 keys: %.2f ms mean, %.2f ms worst\n", total / commands * 1e3,
                worst * 1e3);

    // A picture trigger whose list has no count: the entries that exist (here 20, none reaching
    // a key) are found by one listing, not by asking for 99999 numbers in turn.
    const std::string pictureKey = PictureChannelKey(keySetKey, 2);
    for (int j = 1; j <= 20; ++j)
        RegWriteString(pictureKey, std::to_string(j * 3), "1[2001;2001;none.png]",
                       HKEY_CURRENT_USER);
    const int runs = 20;
    double slowest = 0;
    for (int i = 0; i < runs; ++i) {
        RegWriteInteger(pictureKey, "0Auto", 1, HKEY_CURRENT_USER);
        t = Clock::now();
        pictures[1]->Tick();
        slowest = std::max(slowest, Seconds(t));
    }
    constexpr double bound = 0.005;
    std::printf("a picture trigger without its count: %.2f ms worst (bound %.0f ms)\n",
                slowest * 1e3, bound * 1e3);

    RegReopen();
    fs::remove_all(dir);
    return slowest < bound ? 0 : 1;
}
