/*
 * Builds a fresh key table for each test: ten records, where keys 1 to 6 take shape kinds 1 to 6,
 * keys 7 to 9 are more planes and key 10 is the end record with no scene object. It also makes a
 * start folder holding red.png and green.png, and installs a command editor on a new TForm10.
 * Messages go through a hook into `messages` instead of windows, and file dialogs are answered
 * from the `picks` queue, so a test queues paths, clicks, then reads `Firsts()`. SetUp fills the
 * table before InstallCommandEditor. TearDown clears the hook, then resets the editor, the form,
 * the table and the scene objects, in that order.
 */
#pragma once
// A command editor over a small key set held in memory: one key of every shape, each with its
// scene object, a few more planes, and the end record; a start folder with pictures; messages
// and file dialogs answered in-process.
#include "core/KeyFileReader.h"
#include "core/KeyTable.h"
#include "core/Settings.h"
#include "editor/CommandEditor.h"
#include "forms/TForm10.h"
#include "platform/scene/Actor.h"
#include "platform/scene/Shapes.h"
#include "platform/ui/Messages.h"
#include "support/QtApp.h"
#include "support/RegTestSupport.h"

#include <QImage>

#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tolvane::test {

// One message as the hook received it. First() is the text up to the first line break, or the
// whole text when it has none, because substr with npos takes everything.
struct Message {
    std::string caption, text;
    std::string First() const { return text.substr(0, text.find('\n')); }
};

class CommandEditorTest : public TempHive {
protected:
    // Keys: 1 plane, 2 disk, 3 cube, 4 sphere, 5 cylinder, 6 mesh, 7..9 planes, 10 end record.
    static constexpr int kEnd = 10;

    // The key table must be complete before InstallCommandEditor runs at the end, so every record,
    // picture and hook is set up first.
    void SetUp() override {
        TempHive::SetUp();
        App();
        ResetKeyTable();
        startDir = dir / "set";
        std::filesystem::create_directories(startDir / "1 pictures");
        std::filesystem::create_directories(startDir / "2 sounds");
        std::filesystem::create_directories(dir / "art");
        Picture(startDir / "1 pictures" / "red.png", Qt::red);
        Picture(startDir / "1 pictures" / "green.png", Qt::green);
        Picture(dir / "art" / "star.png", Qt::yellow);
        // RecordCount includes the end record, so records 1 to 10 exist.
        RecordCount = kEnd;
        for (int k = 1; k < kEnd; ++k) {
            // Keys 1 to 6 get kind k, so each shape appears once. Keys 7, 8 and 9 get kind 1 and
            // are planes.
            const int kind = k <= 6 ? k : 1;
            Key(k, kind);
        }
        // The end record: its picture names no file and it has no scene object.
        KeyLines(kEnd, LinePicture) = "1 pictures\\none";
        KeyLines(kEnd, LineSound) = "2 sounds\\";
        KeyLines(kEnd, LineScriptType) = ".ahk";
        KeyLines(kEnd, LineScriptBlock) = ">>>\r\n; start\r\n<<<\r\n";
        // Every field of the end record is "0" except ColShapeKind, which is then set to "1".
        for (int c = 1; c <= 21; ++c)
            KeyFields(kEnd, c) = Cell("0");
        KeyFields(kEnd, ColShapeKind) = Cell("1");

        // Every message the editor raises is appended to `messages`, and no window is shown, so a
        // test can count messages and read them.
        SetMessageHook([this](const std::string& caption, const std::string& text) {
            messages.push_back({caption, text});
        });
        form = std::make_unique<TForm10>();
        editor::CommandEditorLinks links;
        links.keySetKey = "software\\qtolvane 1.0\\editortest";
        links.startDir = startDir;
        // The editor gets "1" and "9" (kEnd - 1) as its first and last key texts, so record 10 is
        // not the last key number it is given.
        links.firstKeyText = [] { return std::string("1"); };
        links.lastKeyText = [] { return std::to_string(kEnd - 1); };
        // Each dialog takes the next queued answer. A queued nullopt and an empty queue both
        // answer nullopt, so a test with no picks gets no file.
        links.chooseFile = [this](QWidget*) -> std::optional<std::string> {
            if (picks.empty())
                return std::nullopt;
            std::optional<std::string> next = picks.front();
            picks.pop_front();
            return next;
        };
        // Counts the calls and answers with reloadResult, which is false unless a test sets it.
        links.reloadSaveRestart = [this] {
            ++reloads;
            return reloadResult;
        };
        ed = editor::InstallCommandEditor(*form, links);
    }
    // The hook is cleared first, so nothing torn down afterwards can append to `messages`.
    void TearDown() override {
        SetMessageHook({});
        ed.reset();
        form.reset();
        ResetKeyTable();
        objects.clear();
        TempHive::TearDown();
    }

    // A short sound that decodes: 16-bit mono PCM WAV, 8 samples of silence.
    static void Sound(const std::filesystem::path& file) {
        // Appends the low `bytes` bytes of value, least significant first. For example, 52 with 4
        // bytes appends 0x34, 0, 0, 0.
        const auto le = [](std::string& out, unsigned value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                out += static_cast<char>((value >> (8 * i)) & 0xff);
        };
        constexpr unsigned samples = 8, rate = 8000, dataBytes = samples * 2;
        std::string wav = "RIFF";
        le(wav, 36 + dataBytes, 4);
        wav += "WAVEfmt ";
        le(wav, 16, 4);       // fmt chunk size
        le(wav, 1, 2);        // PCM
        le(wav, 1, 2);        // mono
        le(wav, rate, 4);     // samples per second
        le(wav, rate * 2, 4); // bytes per second
        le(wav, 2, 2);        // bytes per frame
        le(wav, 16, 2);       // bits per sample
        wav += "data";
        le(wav, dataBytes, 4);
        wav += std::string(dataBytes, '\0');
        std::ofstream(file, std::ios::binary) << wav;
    }

    // Writes a 4 by 4 PNG of one colour. Because ASSERT_TRUE only returns from this void helper, a
    // failed save fails the test, but the caller keeps running.
    static void Picture(const std::filesystem::path& file, QColor colour) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "PNG"));
    }

    // Fills record k with the fields of a plane, then sets kind, the shape parameters and one
    // scene object. The scene object is stored in the key's map for its shape and owned by
    // `objects`.
    void Key(int k, int kind) {
        KeyLines(k, LinePicture) = "1 pictures\\red.png";
        KeyLines(k, LineSound) = "2 sounds\\click" + std::to_string(k) + ".wav";
        KeyLines(k, LineScriptType) = ".ahk";
        KeyLines(k, LineScriptBlock) =
            ">>>\r\n; key " + std::to_string(k) + " \xE9\xE8\r\nSend, a\r\n<<<\r\n";
        // The 21 field values in column order 1 to 21. ColShapeKind and the shape parameters are
        // overwritten after the loop.
        const char* fields[] = {"a",   "0", "0", "0", "100", "100", "200", "0", "0", "0",  "1",
                                "120", "5", "0", "0", "b",   "c",   "1",   "1", "0", "360"};
        for (int c = 1; c <= 21; ++c)
            KeyFields(k, c) = Cell(fields[c - 1]);
        KeyFields(k, ColShapeKind) = Cell(std::to_string(kind));
        std::unique_ptr<scene::Object> o;
        switch (kind) {
        case 1:
            o = std::make_unique<scene::Plane>();
            KeyPlanes[k] = static_cast<scene::Plane*>(o.get());
            break;
        case 2:
            KeyFields(k, ColShapeParam1) = Cell("20");
            KeyFields(k, ColShapeParam2) = Cell("50");
            o = std::make_unique<scene::Disk>();
            KeyDisks[k] = static_cast<scene::Disk*>(o.get());
            break;
        case 3:
            o = std::make_unique<scene::Cube>();
            KeyCubes[k] = static_cast<scene::Cube*>(o.get());
            break;
        case 4:
            o = std::make_unique<scene::Sphere>();
            KeySpheres[k] = static_cast<scene::Sphere*>(o.get());
            break;
        case 5:
            KeyFields(k, ColShapeParam1) = Cell("100");
            KeyFields(k, ColShapeParam2) = Cell("80");
            o = std::make_unique<scene::Cylinder>();
            KeyCylinders[k] = static_cast<scene::Cylinder*>(o.get());
            break;
        case 6:
            KeyFields(k, ColShapeParam1) = Cell("2");
            KeyFields(k, ColShapeParam2) = Cell("meshes\\thing.3ds");
            o = std::make_unique<scene::Actor>();
            KeyActors[k] = static_cast<scene::Actor*>(o.get());
            break;
        }
        // Every scene object gets red.png as its texture, which matches the picture line set
        // above.
        o->GetMaterial().LoadTexture(startDir / "1 pictures" / "red.png");
        objects.push_back(std::move(o));
    }

    // Types `k` into the key number and loads it as a click would.
    void Load(int k) {
        form->Edit1->SetText(std::to_string(k));
        editor::LoadClickedKey(*ed, k);
    }
    std::vector<std::string> Firsts() const {
        std::vector<std::string> out;
        for (const Message& m : messages)
            out.push_back(m.First());
        return out;
    }
    // Asks whether w is visible relative to the form, so a widget counts as shown even while the
    // form itself is hidden.
    bool Shown(QWidget* w) const { return w->isVisibleTo(form.get()); }

    std::filesystem::path startDir;
    std::vector<std::unique_ptr<scene::Object>> objects;
    std::unique_ptr<TForm10> form;
    std::shared_ptr<editor::CommandEditor> ed;
    std::vector<Message> messages;
    // Answers for chooseFile, consumed front first.
    std::deque<std::optional<std::string>> picks;
    // How many times reloadSaveRestart was called.
    int reloads = 0;
    bool reloadResult = false;
};

} // namespace tolvane::test
