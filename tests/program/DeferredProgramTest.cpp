// The deferred start of the real program, as a user sees and hears it: the keys are drawn 200 ms
// after start-up has ended and not before (and shown once the start-up progress has counted
// down), the window takes its box, zoom and opacity from the key set and the editors' font size
// from the registry, the start sound is heard once (or not at all with the volume at 0), and a
// sibling tool's sound request is served once.
#include "e2e_support/Hive.h"
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"
#include "e2e_support/XWindows.h"
#include "platform/window/X11Inspect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace tolvane::e2e;

namespace {

const char* const SoundKey = "software\\varimo1\\sound";
const QColor KeyColours[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255),
                             QColor(255, 255, 0)};
const char* const KeyColourNames[] = {"red", "green", "blue", "yellow"};

// Four flat keys in a row, each a picture of one colour.
void AddColouredPlanes(KeySetFixture& f) {
    for (int i = 0; i < 4; ++i) {
        KeySpec k;
        k.picture = std::string("1 pictures\\") + KeyColourNames[i] + ".png";
        k.x = std::to_string(-150 + 100 * i);
        k.width = k.height = "80";
        k.script = {"MsgBox, key " + std::to_string(i + 1)};
        f.keys.keys.push_back(k);
    }
}

XWindow Now(const XWindow& w) {
    for (const XWindow& c : ClientWindows())
        if (c.id == w.id)
            return c;
    return w;
}

// "tolvane: <what> <ms>" from the program's standard error.
std::optional<double> TimingLine(const std::string& err, const std::string& what) {
    const std::string tag = "tolvane: " + what + " ";
    const size_t at = err.find(tag);
    if (at == std::string::npos)
        return std::nullopt;
    return std::stod(err.substr(at + tag.size()));
}

int KeysOnScreen(const QImage& shot) {
    int n = 0;
    for (const QColor& c : KeyColours)
        n += ShareOf(shot, c, 12) >= 0.004;
    return n;
}

// The 3D view draws the keys from the deferred start on, 200 ms after start-up has ended; the
// user sees them once the start-up progress panel, which covers the window, has counted down
// (ten ticks of 500 ms) and gone.
TEST(DeferredStart, KeysAreDrawnAfterTwoHundredMillisecondsAndShownAfterTheProgress) {
    KeySetFixture f("Keys");
    AddColouredPlanes(f);
    f.env["TOLVANE_TIMING"] = "1";
    f.Write();

    ProgramRun run(f);
    // Watched from outside: the window shows only with the deferred start.
    std::optional<XWindow> seen;
    int64_t seenNs = 0;
    ASSERT_TRUE(run.WaitFor(
        [&] {
            seen = ViewableWindowOfPid(run.Pid(), f.Caption());
            seenNs = MonotonicNs();
            return seen.has_value();
        },
        30s))
        << run.Stderr();
    ASSERT_TRUE(run.WaitForStderr("tolvane: first-frame ", 30s)) << run.Stderr();
    const std::optional<double> done = TimingLine(run.Stderr(), "startup-done");
    const std::optional<double> frame = TimingLine(run.Stderr(), "first-frame");
    ASSERT_TRUE(done && frame) << run.Stderr();
    auto msSinceDone = [&](int64_t ns) { return (ns - run.StartNs()) / 1e6 - *done; };
    // The timer starts once start-up has ended; it may fire a little early, never much.
    EXPECT_GE(*frame - *done, 190) << run.Stderr();
    EXPECT_GE(msSinceDone(seenNs), 190);

    // On the screen: no key while the progress panel covers the window, then all at once.
    QImage shot;
    int64_t shownNs = 0;
    bool partly = false;
    EXPECT_TRUE(run.WaitFor(
        [&] {
            shot = CaptureWindow(Now(*seen));
            shownNs = MonotonicNs();
            const int keys = KeysOnScreen(shot);
            partly = partly || (keys > 0 && keys < 4);
            return keys == 4;
        },
        30s));
    EXPECT_FALSE(partly);
    EXPECT_GE(msSinceDone(shownNs), 5400);
    for (int i = 0; i < 4; ++i)
        EXPECT_GE(ShareOf(shot, KeyColours[i], 12), 0.004) << KeyColourNames[i];
    EXPECT_TRUE(f.Messages().empty());
}

struct Applied {
    const char* name;
    std::map<int, std::string> settings;
    std::optional<int> fontSizeBefore; // the global key's value before the start
    int fontSizeAfter;
    int x, y, width, height; // the window's box
    const char* zoom;        // Cam\ZoomCamScale afterwards
    double opacity;          // 0..1
};

class DeferredStartApplies : public ::testing::TestWithParam<Applied> {};

TEST_P(DeferredStartApplies, TheKeySetsWindowSettings) {
    const Applied& c = GetParam();
    tolvane::x11::Inspector x;
    ASSERT_TRUE(x.ok());
    KeySetFixture f("Keys");
    AddColouredPlanes(f);
    for (const auto& [n, v] : c.settings)
        f.keys.Setting(n, v);
    f.Write();
    Hive hive(f.HivePath());
    if (c.fontSizeBefore)
        hive.WriteInteger(Hive::GlobalKey(), "fontsize", *c.fontSizeBefore);

    ProgramRun run(f);
    std::optional<XWindow> w = run.WaitForWindow(f.Caption(), 30s);
    ASSERT_TRUE(w.has_value()) << run.Stderr();
    EXPECT_TRUE(run.WaitFor(
        [&] {
            const XWindow n = Now(*w);
            return n.x == c.x && n.y == c.y && n.width == c.width && n.height == c.height;
        },
        10s))
        << Now(*w).x << "," << Now(*w).y << " " << Now(*w).width << "x" << Now(*w).height;

    EXPECT_EQ(hive.Integer(Hive::GlobalKey(), "fontsize"), c.fontSizeAfter);
    EXPECT_EQ(hive.String(Hive::KeySetKey(f.Name()) + "\\Cam", "ZoomCamScale"), c.zoom);
    const double opacity = x.Opacity(w->id).value_or(0xffffffffu) / double(0xffffffffu);
    EXPECT_NEAR(opacity, c.opacity, 0.01);
    EXPECT_TRUE(f.Messages().empty());
    EXPECT_TRUE(run.Running());
}

INSTANTIATE_TEST_SUITE_P(
    DeferredStart, DeferredStartApplies,
    ::testing::Values(
        Applied{"ExpandedBoxZoomAndOpacity",
                {{1, "30"}, {2, "40"}, {3, "400"}, {4, "300"}, {5, "200"}, {24, "150"}},
                7,
                8,
                30,
                40,
                400,
                300,
                "150",
                200 / 255.0},
        Applied{"CollapsedBox",
                {{6, "1"}, {7, "10"}, {8, "10"}, {9, "40"}, {10, "40"}},
                33,
                8,
                10,
                10,
                40,
                40,
                "100",
                1.0},
        Applied{"FontSizeMissing", {}, std::nullopt, 8, 0, 0, 400, 300, "100", 1.0},
        Applied{"FontSizeKept", {}, 12, 12, 0, 0, 400, 300, "100", 1.0}),
    [](const ::testing::TestParamInfo<Applied>& i) { return i.param.name; });

// A sibling tool asks for a sound through the registry: the request is cleared once served; a
// file that cannot be played gives one message, and the request is not tried again.
TEST(DeferredStart, SiblingSoundRequestsAreServedOnce) {
    KeySetFixture f("Keys");
    AddColouredPlanes(f);
    f.keys.Setting(22, "4");
    f.MakeSound("sibling\\ping.wav", 880, 100);
    f.Write();
    ProgramRun run(f);
    ASSERT_TRUE(run.WaitForWindow(f.Caption(), 30s).has_value()) << run.Stderr();
    Hive hive(f.HivePath());

    const fs::path ping = f.Asset("sibling\\ping.wav");
    hive.WriteString(SoundKey, "soundname", ping.string());
    hive.WriteString(SoundKey, "soundnamekort", "ping.wav");
    hive.WriteInteger(SoundKey, "autosound", 1);
    EXPECT_TRUE(run.WaitFor([&] { return hive.Integer(SoundKey, "autosound") == 0; }, 15s));
    EXPECT_TRUE(f.Messages().empty());

    const fs::path missing = f.Root() / "sibling" / "missing.wav";
    hive.WriteString(SoundKey, "soundname", missing.string());
    hive.WriteString(SoundKey, "soundnamekort", "missing.wav");
    hive.WriteInteger(SoundKey, "autosound", 1);
    ASSERT_TRUE(run.WaitFor([&] { return !f.Messages().empty(); }, 15s));
    EXPECT_EQ(hive.Integer(SoundKey, "autosound"), 0);
    // Two more ticks of the request poller: still one message.
    std::this_thread::sleep_for(2500ms);
    const std::vector<Message> messages = f.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "error, cannot play sound file " + missing.string());
    EXPECT_EQ(hive.Integer(SoundKey, "autosound"), 0);
    EXPECT_TRUE(run.Running());
}

// What OpenAL's wave writer has written so far: 16-bit stereo frames after the "data" tag
// (the header's sizes are only filled in when the device closes).
std::vector<double> WrittenFrames(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t tag = bytes.find("data");
    std::vector<double> out;
    if (tag == std::string::npos)
        return out;
    for (size_t i = tag + 8; i + 4 <= bytes.size(); i += 4) {
        int16_t l, r;
        std::memcpy(&l, bytes.data() + i, 2);
        std::memcpy(&r, bytes.data() + i + 2, 2);
        out.push_back(std::max(std::abs(l / 32768.0), std::abs(r / 32768.0)));
    }
    return out;
}

constexpr int Rate = 44100;
constexpr int Block = Rate / 100; // 10 ms

// Heard 10 ms blocks, and how many separate sounds they make (apart by 100 ms or more).
struct Heard {
    double seconds = 0;
    std::vector<double> sounds; // seconds heard of each
    double silentTail = 0;      // seconds of silence at the end
    double total = 0;
};

Heard Listen(const fs::path& file) {
    const std::vector<double> frames = WrittenFrames(file);
    Heard h;
    int quiet = 1000;
    for (size_t b = 0; b + Block <= frames.size(); b += Block) {
        double sum = 0;
        for (size_t i = b; i < b + Block; ++i)
            sum += frames[i] * frames[i];
        if (std::sqrt(sum / Block) > 0.002) {
            if (quiet >= 10)
                h.sounds.push_back(0);
            quiet = 0;
            h.seconds += 0.01;
            h.sounds.back() += 0.01;
        } else {
            ++quiet;
        }
    }
    h.silentTail = quiet * 0.01;
    h.total = frames.size() / double(Rate);
    return h;
}

struct Volume {
    const char* name;
    const char* volume;
    bool heard;
};

class StartSound : public ::testing::TestWithParam<Volume> {};

TEST_P(StartSound, IsHeardOnceOrNotAtAll) {
    const Volume& c = GetParam();
    KeySetFixture f("Keys");
    AddColouredPlanes(f);
    f.keys.Setting(22, c.volume);
    f.MakeSound("2 sounds\\intro.wav", 660, 300);
    f.MakeSound("sibling\\ping.wav", 880, 200);
    const fs::path wave = f.Root() / "out.wav";
    const fs::path conf = f.Root() / "alsoft.conf";
    WriteBytes(conf, "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\n"
                     "frequency = 44100\nhrtf = false\n[wave]\nfile = " +
                         wave.string() + "\n");
    f.env["ALSOFT_DRIVERS"] = "wave";
    f.env["ALSOFT_CONF"] = conf.string();
    f.env["ALSOFT_LOGLEVEL"] = "0";
    f.Write();

    ProgramRun run(f);
    ASSERT_TRUE(run.WaitForWindow(f.Caption(), 30s).has_value()) << run.Stderr();
    // The writer mixes in real time. Heard: wait for the sound and a second and a half of
    // silence after it (on a loaded machine the deferred start may come seconds after the
    // device opened). Not heard: wait for three seconds of silence after the window came up,
    // long past the 200 ms deferred start that would have started it.
    ASSERT_TRUE(run.WaitFor(
        [&] {
            const Heard h = Listen(wave);
            return c.heard ? !h.sounds.empty() && h.silentTail > 1.5
                           : h.total > 3 && h.silentTail > 3;
        },
        30s));
    Heard h = Listen(wave);
    if (c.heard) {
        ASSERT_EQ(h.sounds.size(), 1u);
        EXPECT_NEAR(h.sounds[0], 0.3, 0.06);
    } else {
        EXPECT_EQ(h.sounds.size(), 0u);
        EXPECT_EQ(h.seconds, 0);
    }

    // A sibling request: its file is heard once, and the request is cleared.
    if (c.heard) {
        Hive hive(f.HivePath());
        hive.WriteString(SoundKey, "soundname", f.Asset("sibling\\ping.wav").string());
        hive.WriteString(SoundKey, "soundnamekort", "ping.wav");
        hive.WriteInteger(SoundKey, "autosound", 1);
        ASSERT_TRUE(run.WaitFor([&] { return hive.Integer(SoundKey, "autosound") == 0; }, 15s));
        ASSERT_TRUE(run.WaitFor(
            [&] {
                const Heard now = Listen(wave);
                return now.sounds.size() >= 2 && now.silentTail > 1.5;
            },
            30s));
        h = Listen(wave);
        ASSERT_EQ(h.sounds.size(), 2u);
        EXPECT_NEAR(h.sounds[0], 0.3, 0.06);
        EXPECT_NEAR(h.sounds[1], 0.2, 0.06);
    }
    EXPECT_TRUE(f.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(DeferredStart, StartSound,
                         ::testing::Values(Volume{"Volume4", "4", true},
                                           Volume{"Volume0", "0", false}),
                         [](const ::testing::TestParamInfo<Volume>& i) { return i.param.name; });

} // namespace
