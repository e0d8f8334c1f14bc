// The record reader on small key files: what lands in the key table, the script files in the
// work directory, the hint texts in the registry, the sounds, and every failure's message.
#include "core/FieldList.h"
#include "core/KeyFileHeader.h"
#include "core/KeyFileReader.h"
#include "core/KeyFileText.h"
#include "core/KeySounds.h"
#include "core/RegistryDefaults.h"
#include "platform/files/KeySetFile.h"
#include "platform/sound/SoundLibrary.h"
#include "support/KeyFileFixture.h"
#include "support/TempPlace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <locale>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>

using namespace tolvane;
using namespace tolvane::test;
using Lines = std::vector<std::string>;

namespace {

const char* PictureMessage = "error, in prog or can not find picture file";
const char* SoundMessage = "error, in prog, or did not find sound file";

// One key of every shape kind, a key without object (kind 7), a silent key with a missing
// sound, the end record, and lines after it.
Lines ShapesFile() {
    return Join({
        Header(),
        BlockRecord("1 pictures\\key 1.png", "2 sounds\\click.wav",
                    "a,100,-50,0,120,80,200,0,0,30,1,10,5,5,0,,,2,3;[XTiles],[YTiles]",
                    ".ahk AutoHotkey", {"MsgBox, hi", "^+!q::ExitApp"}),
        BlockRecord("1 pictures\\disk.png", "2 sounds\\missing.wav",
                    "b,0,0,0,100,100,128,0,0,0,2,10,0,0,0,,,10,50,0,270;[InnerRadius],[OuterRadius]"
                    ",[StartAngle],[SweepAngle]",
                    ".sh  shell", {"#!/bin/sh", "echo disk"}),
        Record("1 pictures\\cube.jpg", "2 sounds\\click.wav",
               "a,1.5,2,3,100,100,50,0,0,0,3,10,0,0,0,x,y;", ".ahk"),
        Record("1 pictures\\ball.png", "", "c,0,0,0,100,100,100,0,0,0,4;", ".ahk", "<<<"),
        Record("1 pictures\\tube.png", "2 sounds\\tube.wav",
               "d,0,0,0,100,100,100,0,0,0,5,0,0,0,0,,,30,40;[TopRadius],[BottomRadius]", ".ahk"),
        BlockRecord("1 pictures\\skin.png", "2 sounds\\click.wav",
                    "e,0,0,0,5000,5000,5000,0,0,0,6,0,0,0,0,,,2,1 "
                    "pictures\\horse.3ds;[1=pmFill,2=pmLines,3=pmPoints],[colourfile lokated in "
                    "directory (1 picture/)]",
                    ".ahk", {}),
        Record("1 pictures\\seven.png", "", "f,1,2,3,4,5,6,7,8,9,7,1,2,3,4,5,6,7,8;", ".ahk"),
        BlockRecord("1 pictures\\none", "2 sounds\\end.wav", "x,0,0,0,0,0,0,0,0,0,0;", ".ahk",
                    {"Run, start"}),
        Record("1 pictures\\late.png", "2 sounds\\late.wav", "z,1;", ".ahk"),
        Lines{"trailing", "lines"},
    });
}

struct Recorder {
    std::vector<std::string> sounds;
    std::map<int, ParsedFieldRow> built;
    std::map<int, std::string> builtPictures;

    KeyReaderContext Context(const TempPlace& place, const std::string& name = "Demo") {
        KeyReaderContext c;
        c.workDir = place.FreshWorkDir();
        c.keySetName = name;
        c.addSound = [this](const std::string& line) {
            sounds.push_back(line);
            return line.find("missing") == std::string::npos;
        };
        c.buildKeyObject = [this](int key, const ParsedFieldRow& row, const std::string& picture) {
            built[key] = row;
            builtPictures[key] = picture;
        };
        return c;
    }
};

std::string Hint(const std::string& set, int key) {
    return RegReadString(KeySetKey(set) + "\\KeyHintText", std::to_string(key), HKEY_CURRENT_USER);
}

} // namespace

TEST(KeyFileReader, FillsTheTableAndTheWorkDirectory) {
    TempPlace place;
    Recorder rec;
    ReadKeyRecords(ShapesFile(), rec.Context(place));

    EXPECT_EQ(RecordCount, 8); // seven keys and the end record; the lines after it are ignored
    // Fields as read, text kept exactly; columns the line did not reach stay empty; the
    // comment's first piece is stored like any value.
    EXPECT_EQ(KeyFields(1, ColKeygroup), Cell("a"));
    EXPECT_EQ(KeyFields(1, ColPositionY), Cell("-50"));
    EXPECT_EQ(KeyFields(1, ColPushHidegroup), Cell(""));
    EXPECT_EQ(KeyFields(1, ColShapeParam2), Cell("3"));
    EXPECT_EQ(KeyFields(1, ColShapeParam3), Cell(";[XTiles]"));
    EXPECT_TRUE(KeyFields(1, ColShapeParam4).IsEmpty());
    EXPECT_EQ(KeyFields(2, ColShapeParam4), Cell("270"));
    EXPECT_EQ(KeyFields(3, ColPositionX).Number(), 1.5);
    EXPECT_EQ(KeyFields(3, ColPushShowgroup), Cell("y"));
    EXPECT_TRUE(KeyFields(4, ColPushScale).IsEmpty());
    EXPECT_EQ(KeyFields(6, ColShapeParam2), Cell("1 pictures\\horse.3ds"));
    EXPECT_EQ(KeyFields(7, ColShapeKind).Integer(), 7);
    EXPECT_EQ(KeyFields(7, ColShapeParam2), Cell("8"));
    EXPECT_EQ(KeyFields(8, ColShapeKind), Cell("0"));
    EXPECT_TRUE(KeyFields(9, ColKeygroup).IsEmpty());

    // Record lines, blocks in their kept form (a record without block keeps one empty line).
    EXPECT_EQ(KeyLines(1, LinePicture), "1 pictures\\key 1.png");
    EXPECT_EQ(KeyLines(1, LineNote), "note");
    EXPECT_EQ(KeyLines(1, LineScriptType), ".ahk AutoHotkey");
    EXPECT_EQ(KeyLines(1, LineScriptBlock), ">>>\r\nMsgBox, hi\r\n^+!q::ExitApp\r\n<<<\r\n");
    EXPECT_EQ(KeyLines(3, LineScriptBlock), ">>>\r\n\r\n<<<\r\n");
    EXPECT_EQ(KeyLines(6, LineScriptBlock), ">>>\r\n\r\n<<<\r\n");
    EXPECT_EQ(KeyLines(7, LineFields), "f,1,2,3,4,5,6,7,8,9,7,1,2,3,4,5,6,7,8;");
    EXPECT_EQ(KeyLines(8, LinePicture), "1 pictures\\none");
    EXPECT_EQ(KeyLines(8, LineScriptBlock), ">>>\r\nRun, start\r\n<<<\r\n");
    EXPECT_EQ(KeyLines(9, LinePicture), "");
    EXPECT_EQ(KeyScriptExts[1], ".ahk");
    EXPECT_EQ(KeyScriptExts[2], ".sh ");
    EXPECT_EQ(KeyScriptExts[8], ".ahk");

    // Script files: ".ahk" with CR LF; anything else is a program, with LF and its run bit.
    EXPECT_EQ(place.WorkFiles(), (Lines{"Demo.ahk", "key1.ahk", "key2.sh ", "key3.ahk", "key4.ahk",
                                        "key5.ahk", "key6.ahk", "key7.ahk"}));
    EXPECT_EQ(TempPlace::ReadBytes(place.workDir / "key1.ahk"), "MsgBox, hi\r\n^+!q::ExitApp\r\n");
    EXPECT_EQ(TempPlace::ReadBytes(place.workDir / "key2.sh "), "#!/bin/sh\necho disk\n");
    EXPECT_EQ(TempPlace::ReadBytes(place.workDir / "key3.ahk"), "");
    EXPECT_EQ(TempPlace::ReadBytes(place.workDir / "Demo.ahk"), "Run, start\r\n");
    struct stat st {};
    ASSERT_EQ(stat((place.workDir / "key2.sh ").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    ASSERT_EQ(stat((place.workDir / "key1.ahk").c_str(), &st), 0);
    EXPECT_FALSE(st.st_mode & S_IXUSR);

    // Hints: the picture's file name without its extension.
    EXPECT_EQ(Hint("Demo", 1), "key 1");
    EXPECT_EQ(Hint("Demo", 3), "cube");
    EXPECT_EQ(Hint("Demo", 8), "");
    EXPECT_EQ(RegReadInteger(KeySetKey("Demo") + "\\KeyHintText", "9", HKEY_CURRENT_USER), 99999);

    // Sounds: every non-empty sound line, the end record's included; a missing file shows its
    // message and the reading goes on with the next key's sound.
    EXPECT_EQ(rec.sounds,
              (Lines{"2 sounds\\click.wav", "2 sounds\\missing.wav", "2 sounds\\click.wav",
                     "2 sounds\\tube.wav", "2 sounds\\click.wav", "2 sounds\\end.wav"}));
    // The message, and under it the key, its line and the sound line to fix.
    EXPECT_EQ(place.messages,
              (std::vector<std::pair<std::string, std::string>>{
                  {ProgramCaption(), std::string(SoundMessage) +
                                         "\nkey 2, the record from line 26 of the key file, "
                                         "line 27: no sound file \"2 sounds\\missing.wav\""}}));
    EXPECT_EQ(KeySoundNames[1], "click.wav");
    EXPECT_EQ(KeySoundNames[2], "");
    EXPECT_EQ(KeySoundNames[3], "click.wav");
    EXPECT_EQ(KeySoundNames[4], "");
    EXPECT_EQ(KeySoundNames[8], "end.wav");

    // The scene builder is asked for every ordinary key, kind 7 included (it builds nothing
    // for it), with the picture line; never for the end record.
    Lines keys;
    for (const auto& [k, picture] : rec.builtPictures)
        keys.push_back(std::to_string(k) + " " + picture);
    EXPECT_EQ(keys,
              (Lines{"1 1 pictures\\key 1.png", "2 1 pictures\\disk.png", "3 1 pictures\\cube.jpg",
                     "4 1 pictures\\ball.png", "5 1 pictures\\tube.png", "6 1 pictures\\skin.png",
                     "7 1 pictures\\seven.png"}));
}

// Read for start-up, the faults that do not stop the start are gathered for its one box: the
// records' own, found before anything is stored, and each missing sound as the reading meets
// it; no box opens meanwhile. A failure that ends the reading leaves those found before it.
TEST(KeyFileReader, StartUpGathersTheFaultsThatDoNotStopIt) {
    struct Case {
        const char* what;
        bool buildFailsAtKey5;
    } cases[] = {{"the reading ends normally", false}, {"key 5 cannot be built", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempPlace place;
        Recorder rec;
        std::vector<KeyFileFault> faults;
        KeyReaderContext context = rec.Context(place);
        context.faults = &faults;
        if (c.buildFailsAtKey5)
            context.buildKeyObject = [](int key, const ParsedFieldRow&, const std::string&) {
                if (key == 5)
                    throw KeyFileError(PictureMessage);
            };
        try {
            ReadKeyRecords(ShapesFile(), context);
            EXPECT_FALSE(c.buildFailsAtKey5);
        } catch (const KeyFileError&) {
            EXPECT_TRUE(c.buildFailsAtKey5);
        }
        EXPECT_TRUE(place.messages.empty());
        std::vector<std::string> found;
        for (const KeyFileFault& f : faults)
            found.push_back(std::to_string(f.line) + " " + f.message);
        std::sort(found.begin(), found.end());
        // Key 2's sound (line index 26), key 4's sphere of 11 values (44), key 7's kind 7 (64).
        EXPECT_EQ(found,
                  (Lines{"26 " + std::string(SoundMessage), "44 error, key 4 cannot be built",
                         "64 error, key 7 cannot be built"}));
        EXPECT_EQ(KeySoundNames[2], "");
    }
}

TEST(KeyFileReader, ShortFieldsLinesInheritFromEarlierRecords) {
    TempPlace place;
    Recorder rec;
    ReadKeyRecords(Join({Header(), Record("p1", "", "a,1,2,3,100,100,255,0,0,0,1;", ".ahk"),
                         Record("p2", "", "b,4,5,6,100,100,255,0,0,0,1,10,0,0,0,,,7,8;", ".ahk"),
                         Record("p3", "", "c,9,9,9,100,100,255,0,0,0,1,10,0,0,0,h,s;", ".ahk"),
                         Record("", "", "d;", ".ahk"), EndRecord()}),
                   rec.Context(place));
    // Before any line reached them, the shape parameters count as 0.
    EXPECT_EQ(rec.built[1][18].Number(), 0);
    EXPECT_EQ(rec.built[1][2], Cell("1"));
    // A shorter line takes the missing positions from the last line that reached them...
    EXPECT_EQ(rec.built[3][1], Cell("c"));
    EXPECT_EQ(rec.built[3][16], Cell("h"));
    EXPECT_EQ(rec.built[3][18], Cell("7"));
    EXPECT_EQ(rec.built[3][19], Cell("8"));
    // ...while its own row in the table stays empty there.
    EXPECT_TRUE(KeyFields(3, ColShapeParam1).IsEmpty());
    // A key whose picture and sound lines are both empty gets no object, hint or sound.
    EXPECT_EQ(rec.built.count(4), 0u);
    EXPECT_EQ(RegReadString(KeySetKey("Demo") + "\\KeyHintText", "4", HKEY_CURRENT_USER), "");
    EXPECT_EQ(KeyFields(4, ColKeygroup), Cell("d"));
    EXPECT_EQ(RecordCount, 5);
}

TEST(KeyFileReader, LineEndsAndLocaleChangeNothing) {
    struct Snapshot {
        std::vector<std::string> cells, files;
        bool operator==(const Snapshot&) const = default;
    };
    auto readWith = [](const std::string& eol) {
        TempPlace place;
        Recorder rec;
        ReadKeyRecords(SplitKeyFileLines(Text(ShapesFile(), eol)), rec.Context(place));
        Snapshot s;
        for (int k = 1; k <= 9; ++k) {
            for (int c = 1; c <= 22; ++c)
                s.cells.push_back(KeyFields(k, c).Text() + "|" +
                                  std::to_string(KeyFields(k, c).TryNumber().value_or(-1)));
            for (int c = LinePicture; c <= LineScriptBlock; ++c)
                s.cells.push_back(KeyLines(k, c));
        }
        for (const auto& f : place.WorkFiles())
            s.files.push_back(f + ":" + TempPlace::ReadBytes(place.workDir / f));
        return s;
    };
    Snapshot crlf = readWith("\r\n");
    EXPECT_EQ(readWith("\n"), crlf);
    EXPECT_EQ(readWith("\r"), crlf);

    // A decimal-comma locale, for C++ streams and (where installed) the C library.
    struct CommaPoint : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    std::locale old = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    std::string oldC = std::setlocale(LC_ALL, nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "nl_NL.UTF-8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name))
            break;
    Snapshot comma = readWith("\r\n");
    std::setlocale(LC_ALL, oldC.c_str());
    std::locale::global(old);
    EXPECT_EQ(comma, crlf);
}

TEST(KeyFileReader, FailuresGiveTheirMessages) {
    struct Case {
        std::string name;
        Lines lines;
        std::string keySet;
        std::function<void(KeyReaderContext&)> adjust;
        std::string message; // a prefix when it ends with "..."
        bool nothingWritten;
    } cases[] = {
        {"no end record",
         Join({Header(), Record("p", "s", "a;", ".ahk")}),
         "Demo",
         {},
         PictureMessage,
         true},
        {"block without its end",
         Join({Header(), Record("p", "s", "a;", ".ahk"),
               Lines{"p", "", "n", "f;", ".ahk", ">>>", "x"}}),
         "Demo",
         {},
         PictureMessage,
         true},
        {"start script would replace key 3's script",
         Join({Header(), Record("p", "", "a;", ".ahk"), Record("p", "", "a;", ".ahk"),
               Record("p", "", "a;", ".ahk"), EndRecord()}),
         "key3",
         {},
         "error, ...",
         true},
        {"a sound that fails otherwise than not opening",
         Join({Header(), Record("p", "s.wav", "a;", ".ahk"), EndRecord()}), "Demo",
         [](KeyReaderContext& c) {
             c.addSound = [](const std::string&) -> bool { throw std::runtime_error("no memory"); };
         },
         SoundMessage, false},
        {"a field the builder cannot use as a number",
         Join({Header(), Record("p", "", "a,x;", ".ahk"), EndRecord()}), "Demo",
         [](KeyReaderContext& c) {
             c.buildKeyObject = [](int k, const ParsedFieldRow&, const std::string&) {
                 KeyFields(k, ColPositionX).Number();
             };
         },
         PictureMessage, false},
        {"a picture that exists but does not open",
         Join({Header(), Record("p", "", "a;", ".ahk"), EndRecord()}), "Demo",
         [](KeyReaderContext& c) {
             c.buildKeyObject = [](int, const ParsedFieldRow&, const std::string&) {
                 throw KeyFileError("error, in prog, or did not find qb file");
             };
         },
         "error, in prog, or did not find qb file", false},
    };
    for (const auto& c : cases) {
        TempPlace place;
        Recorder rec;
        KeyReaderContext context = rec.Context(place, c.keySet);
        if (c.adjust)
            c.adjust(context);
        try {
            ReadKeyRecords(c.lines, context);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const KeyFileError& e) {
            std::string what = e.what();
            if (c.message.ends_with("..."))
                EXPECT_EQ(what.substr(0, c.message.size() - 3),
                          c.message.substr(0, c.message.size() - 3))
                    << c.name << ": " << what;
            else
                EXPECT_EQ(what, c.message) << c.name;
        }
        if (c.nothingWritten) {
            EXPECT_TRUE(place.WorkFiles().empty()) << c.name;
            EXPECT_TRUE(KeyFields(1, ColKeygroup).IsEmpty()) << c.name;
        }
    }
}

// The sound files are read on a thread of their own ahead of the records; what the keys get,
// and which message a missing file shows where, is as when each record read its own.
TEST(KeyFileReader, SoundsGoToTheSoundLibrary) {
    TempPlace place;
    std::filesystem::create_directory(place.root / "2 sounds");
    std::ofstream(place.root / "2 sounds" / "Click.wav") << "RIFF";
    std::ofstream(place.root / "2 sounds" / "tube.wav") << "RIFF";
    const std::string dir = (place.root / "2 sounds").string();
    sound::SoundLibrary library;
    std::mutex resolvedMutex;
    std::vector<std::thread::id> resolvedOn;
    library.SetPathResolver([&](const std::string& text) {
        std::lock_guard lock(resolvedMutex);
        resolvedOn.push_back(std::this_thread::get_id());
        return sound::SoundLibrary::ResolvePath(text);
    });
    KeyReaderContext context;
    context.workDir = place.workDir;
    context.keySetName = "Demo";
    UseKeySounds(context, library);
    // While the message is open, another process can write the hive.
    bool hiveFree = false;
    SetMessageHook([&](const std::string& caption, const std::string& text) {
        place.messages.emplace_back(caption, text);
        sqlite3* other = nullptr;
        sqlite3_open(RegHivePath().c_str(), &other);
        hiveFree = sqlite3_exec(other, "BEGIN IMMEDIATE; ROLLBACK;", nullptr, nullptr, nullptr) ==
                   SQLITE_OK;
        sqlite3_close(other);
    });
    ReadKeyRecords(
        Join({Header(), Record("p", dir + "\\Click.wav", "a;", ".ahk"),
              Record("p", dir + "/missing.wav", "a;", ".ahk"), Record("p", "", "a;", ".ahk"),
              Record("p", dir + "/tube.wav", "a;", ".ahk"),
              Record("p", dir + "\\Click.wav", "a;", ".ahk"), EndRecord()}),
        context);
    // The missing file: its message, naming its record, no sound for that key; the silent key
    // has none either, and the next key has its own.
    ASSERT_EQ(place.messages.size(), 1u);
    EXPECT_NE(place.messages[0].second.find("key 2,"), std::string::npos)
        << place.messages[0].second;
    EXPECT_TRUE(hiveFree);
    EXPECT_EQ((Lines{KeySoundNames[1], KeySoundNames[2], KeySoundNames[3], KeySoundNames[4],
                     KeySoundNames[5]}),
              (Lines{"Click.wav", "", "", "tube.wav", "Click.wav"}));
    // The same file twice gives two samples of one name, sharing one read; both keys play the
    // first.
    ASSERT_EQ(library.Count(), 3u);
    EXPECT_EQ(library.Find("click.wav"), std::optional<sound::SampleId>(0));
    EXPECT_EQ(library.At(0).data.get(), library.At(2).data.get());
    // Every file was found and read off the thread that reads the records.
    std::lock_guard lock(resolvedMutex);
    EXPECT_EQ(resolvedOn.size(), 4u);
    for (std::thread::id id : resolvedOn)
        EXPECT_NE(id, std::this_thread::get_id());
}

// A sound file that opens but cannot be read ends start-up with the sound message, as before
// the files were read ahead; one the reading thread threw on, too.
TEST(KeyFileReader, ASoundReadAheadThatFailsEndsTheStart) {
    TempPlace place;
    const std::filesystem::path big = place.root / "big.wav";
    std::ofstream(big) << "RIFF";
    std::filesystem::resize_file(big, KeySetFileLimit(KeySetFileKind::Sound) + 1); // sparse
    struct Case {
        const char* what;
        std::string soundLine;
    } cases[] = {{"beyond the sound limit", big.string()}, {"the resolver throws", "throws.wav"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sound::SoundLibrary library;
        library.SetPathResolver([](const std::string& text) {
            if (text == "throws.wav")
                throw std::runtime_error("no memory");
            return sound::SoundLibrary::ResolvePath(text);
        });
        KeyReaderContext context;
        context.workDir = place.FreshWorkDir();
        context.keySetName = "Demo";
        UseKeySounds(context, library);
        try {
            ReadKeyRecords(Join({Header(), Record("p", "", "a;", ".ahk"),
                                 Record("p", c.soundLine, "a;", ".ahk"), EndRecord()}),
                           context);
            ADD_FAILURE() << "no error";
        } catch (const KeyFileError& e) {
            EXPECT_EQ(std::string(e.what()), SoundMessage);
            EXPECT_NE(e.Detail().find("key 2,"), std::string::npos) << e.Detail();
        }
        EXPECT_EQ(library.Count(), 0u);
    }
}

TEST(KeyFileReader, ScriptFilesThatCannotBeWrittenStopTheReader) {
    TempPlace place;
    Recorder rec;
    KeyReaderContext context = rec.Context(place);
    context.workDir = place.root / "not made";
    EXPECT_THROW(
        {
            try {
                ReadKeyRecords(Join({Header(), Record("p", "", "a;", ".ahk"), EndRecord()}),
                               context);
            } catch (const KeyFileError& e) {
                EXPECT_STREQ(e.what(), PictureMessage);
                throw;
            }
        },
        KeyFileError);
}

TEST(KeyFileReader, AScriptFileThatCannotBeWrittenSpeaksBeforeLaterRecords) {
    struct Case {
        const char* what;
        std::string laterSound;
        bool laterBuildFails;
    };
    const Case cases[] = {
        {"a later key's sound is missing", "missing.wav", false},
        {"a later key's object cannot be built", "", true},
        {"nothing else is wrong", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempPlace place;
        Recorder rec;
        KeyReaderContext context = rec.Context(place);
        if (c.laterBuildFails)
            context.buildKeyObject = [](int key, const ParsedFieldRow&, const std::string&) {
                if (key == 3)
                    throw KeyFileError("error, in prog, or did not find qb file");
            };
        // Key 2's script file cannot be made: a folder has its name.
        std::filesystem::create_directories(place.workDir / "key2.ahk");
        try {
            ReadKeyRecords(
                Join({Header(), Record("p", "", "a;", ".ahk"), Record("p", "", "a;", ".ahk"),
                      Record("p", c.laterSound, "a;", ".ahk"), EndRecord()}),
                context);
            ADD_FAILURE() << "no error";
        } catch (const KeyFileError& e) {
            EXPECT_STREQ(e.what(), PictureMessage);
            EXPECT_EQ(e.Detail().rfind("key 2,", 0), 0u) << e.Detail();
        }
        EXPECT_TRUE(place.messages.empty());
    }
}

TEST(KeyFileReader, AHintThatCannotBeWrittenStopsTheReader) {
    TempPlace place;
    std::ofstream(place.root / "plain file") << "x";
    setenv("TOLVANE_REGISTRY", (place.root / "plain file" / "hive.sqlite3").c_str(), 1);
    RegReopen();
    Recorder rec;
    try {
        ReadKeyRecords(Join({Header(), Record("p", "", "a;", ".ahk"), EndRecord()}),
                       rec.Context(place));
        ADD_FAILURE() << "no error";
    } catch (const KeyFileError& e) {
        EXPECT_STREQ(e.what(), PictureMessage);
    }
    EXPECT_THROW(WriteRegistryDefaults({"Demo", 1, 1, "/p", "0", "0", "0"}), RegistryError);
}

TEST(KeyFileHeader, KeepsTheBlocksOfTheFirst15Lines) {
    TempPlace place;
    Lines header = Header();
    StoreHeaderBlocks(header, "/opt/found/tolvane-ahk");
    EXPECT_EQ(KeyLines(1, LineHeaderTag), "qb - Tolvane 1.0");
    EXPECT_EQ(KeyLines(1, LineFreeLines1To3), "free 1\r\nfree 2\r\nfree 3");
    EXPECT_EQ(KeyLines(1, LineFreeLines1To3 + 1), "")
        << "the column between two blocks stays unused";
    EXPECT_EQ(KeyLines(1, LineFreeLines5To7), "free 5\r\nfree 6\r\nfree 7");
    EXPECT_EQ(KeyLines(1, LineWorkDirRoot), "/tmp/work");
    EXPECT_EQ(KeyLines(1, LineFreeLines9To11), "free 9\r\nfree 10\r\nfree 11");
    EXPECT_EQ(KeyLines(1, LineInterpreterPath), "/opt/found/tolvane-ahk");
    EXPECT_EQ(KeyLines(1, LineFreeLines13To14), "free 13\r\nfree 14");

    ResetKeyTable();
    header.pop_back();
    EXPECT_THROW(StoreHeaderBlocks(header, "x"), MissingHeaderLine);
    EXPECT_EQ(KeyLines(1, LineHeaderTag), "");
}
