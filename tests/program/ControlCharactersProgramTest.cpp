// Control characters in what the program echoes: an escape sequence in a key file's value or in
// the key set's name (its file's name) reaches neither a message box nor the terminal as it is.
// Each is written as "\x" and two hex digits, in the box (its caption too) and on stderr.
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"

#include <gtest/gtest.h>

#include <functional>

namespace tolvane::e2e {
namespace {

// What a terminal would run: the escapes of the test's values, raw.
bool HoldsRawEscape(const std::string& text) {
    return text.find('\x1b') != std::string::npos || text.find('\x07') != std::string::npos;
}

TEST(ControlCharacters, ReachNeitherTheBoxNorStderrRaw) {
    // The screen cleared, then the terminal's title set.
    const std::string attack = "\x1b[2J\x1b]0;owned\x07";
    const std::string shown = "\\x1b[2J\\x1b]0;owned\\x07";
    struct Case {
        const char* what;
        std::string name;
        std::function<void(KeySetFixture&)> prepare;
        bool keepsRunning; // the message does not end the program
    };
    const Case cases[] = {
        {"in a key file's value (line 1, a wrong header)", "Keys",
         [&](KeySetFixture& f) { f.keys.header[0] = "qx" + attack; }, false},
        {"in the key set's name, which names the key file", "Keys" + attack,
         [&](KeySetFixture& f) { f.keys.header[0] = "not a key file"; }, false},
        {"in a key's sound path (the program goes on)", "Keys",
         [&](KeySetFixture& f) {
             KeySpec key;
             key.sound = "2 sounds\\gone" + attack + ".wav";
             f.keys.keys = {key};
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeySetFixture f(c.name);
        c.prepare(f);
        f.Write();
        for (const KeySpec& key : f.keys.keys)
            if (key.sound.find(attack) != std::string::npos)
                fs::remove(f.Asset(key.sound));

        ProgramRun run(f);
        // The stderr line comes before the box.
        ASSERT_TRUE(run.WaitFor([&] { return !f.Messages().empty(); })) << run.Stderr();
        if (c.keepsRunning) {
            EXPECT_TRUE(run.Running());
            run.Stop();
        } else {
            EXPECT_TRUE(run.WaitForExit());
        }
        const std::string boxes = ReadBytes(f.MessagesPath()).value_or("");
        EXPECT_FALSE(HoldsRawEscape(boxes)) << boxes;
        EXPECT_NE(boxes.find(shown), std::string::npos) << boxes;
        EXPECT_FALSE(HoldsRawEscape(run.Stderr())) << run.Stderr();
        EXPECT_NE(run.Stderr().find(shown), std::string::npos) << run.Stderr();
        if (c.name != "Keys") {
            EXPECT_EQ(f.Messages().at(0).caption, "Keys" + shown);
        }
    }
}

} // namespace
} // namespace tolvane::e2e
