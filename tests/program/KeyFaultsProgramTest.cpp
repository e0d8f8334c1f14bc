// The real program on a key set with one typo of the kind a new author makes: a key that cannot
// be built or cannot run, a mistyped script marker, a letter in a flag. Start-up says so in one
// box that names each fault's key and line in the key file, and then goes on as far as it goes
// without the typo's help; a working key set (a shape-kind-0 placeholder, a script that holds
// "<<" of its own) gets no box.
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tolvane::e2e {
namespace {

using namespace std::chrono_literals;

// The lines of a record, in order.
enum RecordLine { Picture, Sound, Note, Fields, ScriptType, BlockStart };

// The index in the key file of a line of key `key`'s record (1 for the first key).
size_t IndexOf(const KeyFileBuilder& keys, int key, RecordLine line) {
    // Six lines a record, and a script's lines between its two markers.
    size_t at = keys.header.size();
    for (int k = 1; k < key; ++k) {
        const KeySpec& before = keys.keys.at(static_cast<size_t>(k - 1));
        at += 6 + (before.block ? before.script.size() + 2 : 0);
    }
    return at + static_cast<size_t>(line);
}

// The same line as the user counts it, in the words of a message: "line 19 of".
std::string LineOf(const KeyFileBuilder& keys, int key, RecordLine line) {
    return "line " + std::to_string(IndexOf(keys, key, line) + 1) + " of";
}

// The line that ends a key's script block.
size_t BlockEndOf(const KeyFileBuilder& keys, int key) {
    return IndexOf(keys, key, BlockStart) +
           keys.keys.at(static_cast<size_t>(key - 1)).script.size() + 1;
}

struct Typo {
    const char* what;
    // Breaks the key set (of one key of every shape); returns what the box must say, in order.
    std::function<std::vector<std::string>(KeySetFixture&)> make;
    bool starts = true;              // false: start-up ends (with the box and its pause)
    const char* firstLine = nullptr; // the box's first line, when it must be exactly that
};

class KeySetTypo : public ::testing::TestWithParam<Typo> {};

TEST_P(KeySetTypo, OneBoxNamesEachFaultsKeyAndLine) {
    const Typo& c = GetParam();
    KeySetFixture f("Keys");
    AddOneKeyOfEveryShape(f.keys);
    f.env["TOLVANE_TEST_PAUSE_SCALE"] = "0.01";
    f.env["TOLVANE_TIMING"] = "1";
    const std::vector<std::string> says = c.make(f);
    f.Write();

    ProgramRun run(f);
    if (c.starts) {
        // The box comes before the window: once the window is there, every box is recorded.
        ASSERT_TRUE(run.WaitForWindow(f.Caption(), 60s)) << run.Stderr();
        EXPECT_TRUE(run.Running());
        EXPECT_EQ(f.Starts().size(), 1u) << "the start script ran";
    } else {
        ASSERT_TRUE(run.WaitForExit(60s)) << run.Stderr();
        EXPECT_NE(run.Exit()->code, 0);
        EXPECT_TRUE(f.Starts().empty());
    }
    const std::vector<Message> messages = f.Messages();
    if (says.empty()) {
        EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0].text);
        return;
    }
    ASSERT_EQ(messages.size(), 1u) << run.Stderr();
    EXPECT_EQ(messages[0].caption, f.Name());
    if (c.firstLine)
        EXPECT_EQ(messages[0].FirstLine(), c.firstLine) << messages[0].text;
    else
        EXPECT_TRUE(messages[0].text.starts_with("error, ")) << messages[0].text;
    size_t from = 0;
    for (const std::string& part : says) {
        const size_t at = messages[0].text.find(part, from);
        EXPECT_NE(at, std::string::npos) << "\"" << part << "\" in " << messages[0].text;
        if (at != std::string::npos)
            from = at + part.size();
    }
    // Each fault is on stderr too, for the log.
    for (const std::string& part : says)
        EXPECT_NE(run.Stderr().find(part), std::string::npos) << part << " in " << run.Stderr();
}

INSTANTIATE_TEST_SUITE_P(
    KeyFaults, KeySetTypo,
    ::testing::Values(
        Typo{"FieldsLineCutToThreeValues",
             [](KeySetFixture& f) -> std::vector<std::string> {
                 f.keys.keys[0].fields = "a,0,0;";
                 return {"error, key 1 cannot be built", LineOf(f.keys, 1, Fields),
                         "holds 3 values", "every shape needs at least 17"};
             }},
        Typo{"ShapeKindSeven",
             [](KeySetFixture& f) -> std::vector<std::string> {
                 f.keys.keys[1].shape = static_cast<Shape>(7);
                 return {"error, key 2 cannot be built", LineOf(f.keys, 2, Fields),
                         "shape kind 7: 1 to 6"};
             }},
        Typo{"TwoAngleBracketsForTheScriptsEnd",
             [](KeySetFixture& f) -> std::vector<std::string> {
                 const size_t end = BlockEndOf(f.keys, 1);
                 f.keys.overrides[static_cast<int>(end)] = "<<";
                 return {"error, key 1's script does not end",
                         "line " + std::to_string(end + 1) + " of", "\"<<\" is not \"<<<\""};
             }},
        // Key 1's script lines are read as the next record, whose picture (a script line) is
        // not there: start-up ends, as with any missing picture, and its box says why.
        Typo{"TwoAngleBracketsForTheScriptsStart",
             [](KeySetFixture& f) -> std::vector<std::string> {
                 f.keys.overrides[static_cast<int>(IndexOf(f.keys, 1, BlockStart))] = ">>";
                 return {"error, key 1's script does not start", LineOf(f.keys, 1, BlockStart),
                         "\">>\" is not \">>>\""};
             },
             false, "error, in prog or can not find picture file"},
        Typo{"LetterInAFlag",
             [](KeySetFixture& f) -> std::vector<std::string> {
                 f.keys.Setting(6, "l");
                 return {"line 5 of", "value 6 (AutoHide): \"l\""};
             },
             true, "error, in prog."},
        Typo{"ScriptTypeWithoutItsDot",
             [](KeySetFixture& f) -> std::vector<std::string> {
                 f.keys.keys[0].scriptType = "ahk";
                 return {"error, key 1's script cannot start", LineOf(f.keys, 1, ScriptType),
                         "\"ahk\"", "\".ahk\""};
             }},
        // All faults of one start, in the order of the key file, in the one box.
        Typo{"AFlagAndTwoKeys",
             [](KeySetFixture& f) -> std::vector<std::string> {
                 f.keys.Setting(25, "y");
                 f.keys.keys[2].shape = static_cast<Shape>(9);
                 f.keys.keys[4].scriptType = ".AHK";
                 return {"value 25 (FolowToTheMousePointer)",
                         "error, key 3 cannot be built",
                         LineOf(f.keys, 3, Fields),
                         "shape kind 9: 1 to 6",
                         "error, key 5's script cannot start",
                         LineOf(f.keys, 5, ScriptType)};
             }},
        // What a working key set does stays without a box.
        Typo{
            "PlaceholderOfShapeKindZero",
            [](KeySetFixture& f) -> std::
                                     vector<std::string> {
                                         f.keys.keys[1].shape = static_cast<Shape>(0);
                                         return {};
                                     }},
        Typo{"ScriptsWithAngleBracketsOfTheirOwn",
             [](KeySetFixture& f) -> std::vector<std::string> {
                 f.keys.keys[0].script = {"; shift: x << 2 and y >> 1", "<<", "MsgBox, <<"};
                 f.keys.keys[1].script = {">>", "; >>> and <<< in a comment", "<<<<"};
                 return {};
             }},
        Typo{"ProgramStartedDirectly",
             [](KeySetFixture& f) -> std::
                                      vector<std::string> {
                                          f.keys.keys[0].scriptType = ".sh shell";
                                          f.keys.keys[0].script = {"#!/bin/sh", "exit 0"};
                                          return {};
                                      }}),
    [](const ::testing::TestParamInfo<Typo>& info) { return std::string(info.param.what); });

} // namespace
} // namespace tolvane::e2e
