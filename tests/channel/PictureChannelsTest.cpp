// The picture channels on a small key set: a list run once per trigger, entries skipped and
// kept, the picture field carried from entry to entry and emptied after a run, ranges from
// outside, and the error path.
#include "channel/PictureChannels.h"
#include "ChannelFixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// The fixture adds a "1 pictures" folder holding a red and a blue 4x4 picture and a junk file,
// with channels built over the form, the key set and that folder.
class PictureChannelsTest : public test::ChannelFixture {
protected:
    void SetUp() override {
        ChannelFixture::SetUp();
        fs::create_directories(dir / "1 pictures");
        red = Picture("Red.png", Qt::red);
        blue = Picture("Blue.png", Qt::blue);
        // junk.png has a picture's name but text contents; failure row 4 uses it.
        std::ofstream(dir / "1 pictures" / "junk.png") << "not a picture";
        channels = std::make_unique<PictureChannels>(*form, keySetKey, dir);
    }
    fs::path Picture(const std::string& name, Qt::GlobalColor colour) {
        QImage image(4, 4, QImage::Format_RGBA8888);
        image.fill(colour);
        const fs::path file = dir / "1 pictures" / name;
        EXPECT_TRUE(image.save(QString::fromStdString(file.string())));
        // The canonical path is kept because the checks compare it with the texture's path. An
        // entry written "1 pictures\red.png" must then equal the file saved as Red.png.
        return fs::canonical(file);
    }
    // Channel 1 uses the base subkey, and channel n uses a numbered one below it: Sub(3) is
    // "\LoadMultiPicture\3".
    static std::string Sub(int channel) {
        return "\\LoadMultiPicture" +
               (channel == 1 ? std::string() : "\\" + std::to_string(channel));
    }
    // Writes a list as a script does: the entries, their count, then the trigger.
    void List(int channel, const std::vector<std::string>& entries) {
        // Entries are named 1, 2, … and their count goes into "0loop".
        for (size_t j = 0; j < entries.size(); ++j)
            Write(std::to_string(j + 1), entries[j], Sub(channel));
        RegWriteInteger(keySetKey + Sub(channel), "0loop", static_cast<int32_t>(entries.size()),
                        HKEY_CURRENT_USER);
        Trigger(channel, 1);
    }
    // "0Auto" is the trigger; only exactly 1 runs a list (see the test at 577).
    void Trigger(int channel, int32_t value) {
        RegWriteInteger(keySetKey + Sub(channel), "0Auto", value, HKEY_CURRENT_USER);
    }
    int32_t TriggerValue(int channel) {
        return RegReadInteger(keySetKey + Sub(channel), "0Auto", HKEY_CURRENT_USER);
    }
    // The picture key k shows, or "" for none.
    fs::path Shown(int k) {
        // The key's material texture; null means no picture.
        const auto& texture = Key(k)->GetMaterial().Texture();
        return texture ? texture->path : fs::path();
    }
    // Keys 1 to 6 are all the keys the test at 604 finds reachable.
    void ClearPictures() {
        for (int k = 1; k <= 6; ++k)
            Key(k)->GetMaterial().SetTexture(nullptr);
    }

    fs::path red, blue;
    std::unique_ptr<PictureChannels> channels;
};

TEST_F(PictureChannelsTest, ATriggerRunsTheWholeListOnceAndLeavesItForTheNextRun) {
    // Inside each entry the first character 1 runs it and 0 skips it. The brackets hold first key;
    // last key; picture, and text after "]" is ignored.
    const std::vector<std::string> list = {"1[1;2;1 pictures\\red.png]",
                                           "0[3;3;1 pictures\\red.png]",
                                           "1[3;4;1 pictures\\Blue.png] //comment"};
    List(1, list);
    channels->Run(1);
    EXPECT_EQ(Shown(1), red);
    EXPECT_EQ(Shown(2), red);
    EXPECT_EQ(Shown(3), blue); // entry 2 begins with "0": skipped
    EXPECT_EQ(Shown(4), blue);
    EXPECT_EQ(Shown(5), fs::path());
    // The run resets the trigger to 0 and leaves the entries and their count as written.
    EXPECT_EQ(TriggerValue(1), 0);
    for (size_t j = 0; j < list.size(); ++j)
        EXPECT_EQ(Read(std::to_string(j + 1), Sub(1)), list[j]);
    EXPECT_EQ(RegReadInteger(keySetKey + Sub(1), "0loop", HKEY_CURRENT_USER), 3);
    EXPECT_EQ(channels->Channel(1).Args().field[3], ""); // emptied after the run
    // Neither the picture lines nor any other cell change: a save keeps the keys' own pictures.
    EXPECT_EQ(KeyLines(1, LinePicture), "");

    // Without the trigger nothing runs; with it the same list runs again.
    ClearPictures();
    // The trigger is now 0, so this run shows nothing.
    channels->Run(1);
    EXPECT_EQ(Shown(1), fs::path());
    Trigger(1, 1);
    channels->Run(1);
    EXPECT_EQ(Shown(1), red);
    EXPECT_TRUE(messages.empty());
}

TEST_F(PictureChannelsTest, OnlyATriggerOfExactlyOneRuns) {
    List(2, {"1[1;1;1 pictures\\red.png]"});
    // None of these values runs the list, and each is left as written.
    for (int32_t value : {2, 0, -1, 99999}) {
        Trigger(2, value);
        channels->Run(2);
        EXPECT_EQ(TriggerValue(2), value);
        EXPECT_EQ(Shown(1), fs::path());
    }
    // A trigger on one channel runs that channel's list only.
    Trigger(3, 1);
    // Running channel 2 neither uses nor resets channel 3's trigger.
    channels->Run(2);
    EXPECT_EQ(Shown(1), fs::path());
    EXPECT_EQ(TriggerValue(3), 1);
}

TEST_F(PictureChannelsTest, AnEntryWithOnlyARangeTakesThePictureOfTheEntryBefore) {
    // "1[2;3]" has no third field, so it reuses red from the entry before. "1[5]" changes only the
    // first key, so the range becomes 5 to 4.
    List(4, {"1[1;1;1 pictures\\red.png]", "1[2;3]", "1[4;4;1 pictures\\blue.png]", "1[5]"});
    channels->Run(4);
    EXPECT_EQ(Shown(1), red);
    EXPECT_EQ(Shown(2), red);
    EXPECT_EQ(Shown(3), red);
    EXPECT_EQ(Shown(4), blue);
    // "1[5]": field 1 only, so the range is 5 .. 4 (field 2 kept): nothing.
    EXPECT_EQ(Shown(5), fs::path());
    EXPECT_TRUE(messages.empty());
}

TEST_F(PictureChannelsTest, RangesFromOutsideReachOnlyKeysWithObjects) {
    // The first range goes below 1 and beyond a 32-bit integer, yet it fails nothing and paints
    // keys 1 to 6. The second range, 7 to 9, reaches no object.
    List(5, {"1[-3;99999999999;1 pictures\\red.png]", "1[7;9;1 pictures\\missing.png]"});
    channels->Run(5);
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(Shown(k), red) << k;
    // The second entry reaches no object, so its missing file is never opened.
    EXPECT_TRUE(messages.empty());
}

TEST_F(PictureChannelsTest, AMissingCountReadsEveryPossibleEntryAndSkipsTheMissingOnes) {
    // No entries and no count: the run reads every possible entry, finds none, resets the trigger
    // and reports nothing.
    Trigger(1, 1);
    channels->Run(1);
    EXPECT_EQ(TriggerValue(1), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(closes, 0);
}

TEST_F(PictureChannelsTest, TheEntriesThatExistRunInNumberOrderUpToTheCount) {
    // Written out of order; the later number wins where ranges overlap.
    const std::vector<std::pair<std::string, std::string>> written = {
        {"10", "1[2;2;1 pictures\\red.png]"},
        {"2", "1[1;2;1 pictures\\blue.png]"},
        {"1", "1[1;1;1 pictures\\red.png]"},
        {"01", "1[3;3;1 pictures\\red.png]"},   // not how a number is written
        {"+4", "1[4;4;1 pictures\\red.png]"},   // nor this
        {"note", "1[5;5;1 pictures\\red.png]"}, // nor a number at all
        {"99999", "1[6;6;1 pictures\\red.png]"},
        {"100000", "1[6;6;1 pictures\\blue.png]"}, // beyond what a list reaches
    };
    // Traced for no count: entries 1 (key 1 red), 2 (keys 1 and 2 blue), 10 (key 2 red) and 99999
    // (key 6 red) give blue, red, -, -, -, red. With count 2 only entries 1 and 2 run, giving blue
    // and blue.
    struct Row {
        const char* what;
        std::optional<int32_t> count;
        std::vector<fs::path> shown; // keys 1 to 6
    } rows[] = {
        {"no count", std::nullopt, {blue, red, {}, {}, {}, red}},
        {"count 2", 2, {blue, blue, {}, {}, {}, {}}},
        {"count 10", 10, {blue, red, {}, {}, {}, {}}},
        {"count 1", 1, {red, {}, {}, {}, {}, {}}},
        {"count 0", 0, {{}, {}, {}, {}, {}, {}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ClearPictures();
        // The subkey is deleted so a count from the row before cannot carry over.
        RegDeleteKey(keySetKey + Sub(2), HKEY_CURRENT_USER);
        for (const auto& [name, entry] : written)
            Write(name, entry, Sub(2));
        RegWriteInteger(keySetKey + Sub(2), "7", 7, HKEY_CURRENT_USER); // no text: skipped
        if (r.count)
            RegWriteInteger(keySetKey + Sub(2), "0loop", *r.count, HKEY_CURRENT_USER);
        Trigger(2, 1);
        channels->Run(2);
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(Shown(k), r.shown[static_cast<size_t>(k - 1)]) << "key " << k;
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(TriggerValue(2), 0);
    }
}

// Channel 2 shares channel 1's message, while 3 to 5 add their number. The second line ends with
// the reason, and the last row's empty reason accepts any ending.
TEST_F(PictureChannelsTest, AFailingRunStopsItsChannelAndClosesTheWindowResettingNothing) {
    struct Row {
        int channel;
        std::vector<std::string> list;
        const char* message;
        const char* why; // the second line ends with it
    } rows[] = {
        {1, {"1[2;2]"}, "error, loadpicture", "field 3 names no picture"},
        {2,
         {"1[1;1;1 pictures\\red.png]", "1[2;2;1 pictures\\missing.png]"},
         "error, loadpicture",
         "1 pictures/missing.png"},
        {3,
         {"1[1;1;1 pictures\\red.png]", "1[2;2;1 pictures\\missing.png]"},
         "error, loadpicture3",
         "1 pictures/missing.png"},
        {4,
         {"1[1;1;1 pictures\\red.png]", "1[2;2;1 pictures\\junk.png]"},
         "error, loadpicture4",
         "1 pictures/junk.png"},
        {5,
         {"1[1;1;1 pictures\\red.png]", "1[1.5;2;1 pictures\\red.png]"},
         "error, loadpicture5",
         "field 1 \"1.5\" is not a whole number"},
        {1,
         {"1[1;1;1 pictures\\red.png]", "1[2;2;]"},
         "error, loadpicture",
         "field 3 names no picture"},
        {1, {"1[1;1;1 pictures\\red.png]", "1[2;2;Q:\\red.png]"}, "error, loadpicture", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.message + std::string(" ") + r.list.back());
        // New channels for each row, so timer states and carried fields from the previous row's
        // failure are gone.
        channels = std::make_unique<PictureChannels>(*form, keySetKey, dir);
        ClearPictures();
        messages.clear();
        closes = 0;
        form->Timerautohide1->SetEnabled(true);
        // All channel timers are started, so the check at 713 can show that only the failing
        // channel's timer stops.
        for (int n = 1; n <= PictureChannelCount; ++n)
            channels->TimerOf(n).SetEnabled(true);
        List(r.channel, r.list);
        channels->Run(r.channel);

        ASSERT_EQ(messages.size(), 1u);
        // The channel's message, then on a second line what failed.
        const std::string first = std::string(r.message) + "\n";
        EXPECT_EQ(messages[0].substr(0, first.size()), first);
        EXPECT_GT(messages[0].size(), first.size());
        EXPECT_TRUE(messages[0].ends_with(r.why)) << messages[0];
        EXPECT_EQ(closes, 1);
        EXPECT_FALSE(form->Timerautohide1->Enabled());
        for (int n = 1; n <= PictureChannelCount; ++n)
            EXPECT_EQ(channels->TimerOf(n).Enabled(), n != r.channel) << n;
        // The trigger is 0 after a failure too, and the entries are unchanged.
        EXPECT_EQ(TriggerValue(r.channel), 0);
        for (size_t j = 0; j < r.list.size(); ++j)
            EXPECT_EQ(Read(std::to_string(j + 1), Sub(r.channel)), r.list[j]);
        // Keys changed before the failing entry keep their new picture.
        EXPECT_EQ(Shown(1), r.list.size() > 1 ? red : fs::path());
        // The failing entry's key keeps no picture.
        EXPECT_EQ(Shown(2), fs::path());
    }
}

TEST_F(PictureChannelsTest, WithDesignWorkOpenAFailingChannelGoesOnAndTheProgramRuns) {
    struct Row {
        const char* what;
        bool designMode, editorShown;
        bool keeps;
    } rows[] = {
        {"design mode", true, false, true},
        {"command editor shown", false, true, true},
        {"neither: the program ends", false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ClearPictures();
        messages.clear();
        closes = 0;
        form->CheckBox2->SetChecked(r.designMode);
        const bool editor = r.editorShown;
        channels =
            std::make_unique<PictureChannels>(*form, keySetKey, dir, [editor] { return editor; });
        form->Timerautohide1->SetEnabled(true);
        channels->TimerOf(3).SetEnabled(true);
        List(3, {"1[1;1;1 pictures\\missing.png]"});
        channels->Run(3);
        // A second run without a new trigger gives no second message.
        channels->Run(3);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].starts_with("error, loadpicture3\nno picture ")) << messages[0];
        EXPECT_EQ(TriggerValue(3), 0);
        EXPECT_EQ(closes, r.keeps ? 0 : 1);
        EXPECT_EQ(form->Timerautohide1->Enabled(), r.keeps);
        EXPECT_EQ(channels->TimerOf(3).Enabled(), r.keeps);
        if (!r.keeps)
            continue;
        // Where work was open the channel still runs, and a new list shows its picture.
        List(3, {"1[1;1;1 pictures\\red.png]"});
        channels->Run(3);
        EXPECT_EQ(Shown(1), red);
        EXPECT_EQ(messages.size(), 1u);
    }
    // Design mode is unticked so it does not outlast this test.
    form->CheckBox2->SetChecked(false);
}

TEST_F(PictureChannelsTest, InstalledTimersRunTheirListsWithinTheirInterval) {
    // The installed channels run from their own timers. Each channel n gets a list painting key n,
    // and test::RunFor lets the timers fire.
    std::shared_ptr<PictureChannels> installed = InstallPictureChannels(*form, keySetKey, dir);
    for (int n = 1; n <= PictureChannelCount; ++n) {
        installed->TimerOf(n).SetEnabled(true);
        List(n, {"1[" + std::to_string(n) + ";" + std::to_string(n) + ";1 pictures\\red.png]"});
    }
    test::RunFor(200);
    for (int n = 1; n <= PictureChannelCount; ++n) {
        EXPECT_EQ(Shown(n), red) << n;
        EXPECT_EQ(TriggerValue(n), 0) << n;
    }
    EXPECT_TRUE(messages.empty());
}

} // namespace
} // namespace tolvane
