// The writer against the reader over a generated table of key sets (fixed seed): every shape,
// fields lines cut short at every length, hidden groups, Latin-1 text and long lines. Saved and
// read again, a key set is the same key set (read(write(read(f))) == read(f)), and writing is
// idempotent (write(read(write(read(f)))) == write(read(f))).
#include "WriterFixture.h"

#include "platform/scene/Actor.h"

#include <random>
#include <sstream>

namespace tolvane {
namespace {

using test::WriterTest;

// What a running key set is made of, as text, one entry per line, for readable differences.
std::vector<std::string> Snapshot() {
    std::vector<std::string> s;
    for (int column : {LineHeaderTag, LineFreeLines1To3, LineFreeLines5To7, LineWorkDirRoot,
                       LineFreeLines9To11, LineInterpreterPath, LineFreeLines13To14})
        s.push_back("header " + std::to_string(column) + " " + KeyLines(1, column));
    for (int e = 1; e <= SettingCount; ++e)
        s.push_back("setting " + std::to_string(e) + " " + Settings[e].Text());
    s.push_back("records " + std::to_string(RecordCount));
    for (int k = 1; k <= RecordCount; ++k) {
        const std::string key = "key " + std::to_string(k) + " ";
        for (int column : {LinePicture, LineSound, LineNote, LineScriptType, LineScriptBlock})
            s.push_back(key + "line " + std::to_string(column) + " " + KeyLines(k, column));
        s.push_back(key + "ext " + KeyScriptExts[k]);
        scene::Object* o = nullptr;
        int kind = 0;
        const std::pair<int, scene::Object*> tables[] = {
            {ShapePlane, KeyPlanes[k]},       {ShapeDisk, KeyDisks[k]},
            {ShapeCube, KeyCubes[k]},         {ShapeSphere, KeySpheres[k]},
            {ShapeCylinder, KeyCylinders[k]}, {ShapeActor, KeyActors[k]}};
        for (const auto& [shape, object] : tables)
            if (object)
                kind = shape, o = object;
        if (o == nullptr || k == RecordCount) {
            s.push_back(key + "fields line " + KeyLines(k, LineFields));
            continue;
        }
        // The fields the writer does not take from the object, as the click and the group
        // commands read them.
        for (int column : {1, 12, 13, 14, 15, 16, 17})
            s.push_back(key + "field " + std::to_string(column) + " " +
                        KeyFields(k, column).Text());
        std::ostringstream obj;
        obj << "object " << kind << " at " << RoundHalfEven(o->Position().x() * 100.0) << ","
            << RoundHalfEven(o->Position().y() * 100.0) << ","
            << RoundHalfEven(o->Position().z() * 100.0) << " size "
            << RoundHalfEven(o->Scale().x() * 1e6) << "," << RoundHalfEven(o->Scale().y() * 1e6)
            << "," << RoundHalfEven(o->Scale().z() * 1e6) << " angles " << o->RollAngle() << ","
            << o->PitchAngle() << "," << o->TurnAngle() << " alpha "
            << o->GetMaterial().FrontAlpha() << " visible " << o->Visible();
        if (auto* p = dynamic_cast<scene::Plane*>(o))
            obj << " tiles " << p->XTiles() << "," << p->YTiles();
        if (auto* d = dynamic_cast<scene::Disk*>(o))
            obj << " disk " << d->InnerRadius() << "," << d->OuterRadius() << "," << d->StartAngle()
                << "," << d->SweepAngle();
        if (auto* c = dynamic_cast<scene::Cylinder*>(o))
            obj << " radii " << c->TopRadius() << "," << c->BottomRadius();
        if (auto* a = dynamic_cast<scene::Actor*>(o))
            obj << " mode " << static_cast<int>(a->Mode());
        s.push_back(key + obj.str());
    }
    return s;
}

// Generated key sets: every shape, lines cut at any length, texts with Latin-1 and long lines.
class KeySetGenerator {
public:
    explicit KeySetGenerator(unsigned seed) : rng_(seed) {}

    std::vector<std::string> Next() {
        std::vector<std::string> lines = test::FixtureHeader();
        const int keys = pick(1, 8);
        for (int k = 1; k <= keys; ++k) {
            const int kind = pick(1, 8); // 7 and 8 build nothing
            const bool withObject = kind <= ShapeActor || pick(0, 1) == 1;
            lines.push_back(withObject ? test::Pic : "");
            lines.push_back(withObject && pick(0, 3) == 0 ? text() : "");
            lines.push_back(text());
            lines.push_back(fieldsLine(kind));
            lines.push_back(pick(0, 4) == 0 ? ".txt" : ".ahk");
            if (pick(0, 5) == 0) {
                lines.push_back("skipped " + text()); // a record without a block
            } else {
                lines.push_back(">>>");
                for (int n = pick(0, 3); n > 0; --n)
                    lines.push_back(text());
                lines.push_back("<<<");
                lines.push_back("");
            }
        }
        lines.insert(lines.end(), {"1 pictures\\none", "", "", "x,0,0,0,0,0,0,0,0,0,0;", ".ahk",
                                   ">>>", "start " + text(), "<<<", ""});
        return lines;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

    std::string text() {
        std::string t;
        const int length = pick(0, 8) == 0 ? pick(1000, 6000) : pick(0, 20);
        for (int i = 0; i < length; ++i) {
            const int c = pick(0, 3) == 0 ? pick(0xA0, 0xFF) : pick(0x20, 0x7E);
            t += static_cast<char>(c);
        }
        return t;
    }

    std::string number(int low, int high) { return std::to_string(pick(low, high)); }

    std::string angle() {
        static const char* const angles[] = {"0", "30", "-45", "12.5", "90", "0.25", "-179.75"};
        return angles[pick(0, 6)];
    }

    // A full line of the shape's fields, cut at a random length (often), with the group
    // letters of the hidden groups "ab" among others.
    std::string fieldsLine(int kind) {
        const bool mesh = kind == ShapeActor;
        std::vector<std::string> f = {
            std::string(1, "abcxy"[pick(0, 4)]),
            number(-100000, 100000),
            number(-100000, 100000),
            number(-100000, 100000),
            mesh ? number(1, 400000) : number(1, 2000),
            mesh ? number(1, 400000) : number(1, 2000),
            kind <= ShapeDisk ? number(0, 255) : (mesh ? number(1, 400000) : number(1, 2000)),
            angle(),
            angle(),
            angle(),
            std::to_string(kind),
            number(0, 150),
            number(-30, 30),
            number(-30, 30),
            number(0, 500),
            pick(0, 1) ? "c" : "",
            pick(0, 1) ? "a" : "",
        };
        switch (kind) {
        case ShapePlane:
            f.insert(f.end(), {number(0, 4), number(0, 4)});
            break;
        case ShapeDisk:
            f.insert(f.end(), {number(0, 100), number(50, 300), number(0, 360), number(0, 360)});
            break;
        case ShapeCylinder:
            f.insert(f.end(), {number(0, 200), number(0, 200)});
            break;
        case ShapeActor:
            f.insert(f.end(), {number(1, 3), pick(0, 1) ? "1 pictures\\square.3ds" : ""});
            break;
        default:
            break;
        }
        // Cut short: the key takes what it lacks from the records before it.
        size_t count = f.size();
        if (pick(0, 2) == 0)
            count = static_cast<size_t>(pick(1, static_cast<int>(f.size())));
        std::string line;
        for (size_t i = 0; i < count; ++i)
            line += f[i] + (i + 1 < count ? "," : ";");
        return line;
    }

    std::mt19937 rng_;
};

class RoundTripTest : public WriterTest {
protected:
    // The keys a generated set can have, emptied: the whole 2000-key table, hundreds of
    // times over, would cost seconds.
    static void ClearKeys() {
        for (int k = 1; k <= 16; ++k) {
            for (int column = 1; column <= MaxColumns; ++column) {
                KeyFields(k, column) = Cell();
                KeyLines(k, column).clear();
            }
            KeyPlanes[k] = nullptr;
            KeyDisks[k] = nullptr;
            KeyCubes[k] = nullptr;
            KeySpheres[k] = nullptr;
            KeyCylinders[k] = nullptr;
            KeyActors[k] = nullptr;
            KeySoundNames[k].clear();
            KeyScriptExts[k].clear();
        }
        RecordCount = 0;
    }

    // Reads `lines` as start-up does, groups "a" and "b" hidden at the start.
    void Read(const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& line : lines)
            bytes += line + "\r\n";
        keyFile = place.root / "Keys.txt";
        std::ofstream(keyFile, std::ios::binary | std::ios::trunc) << bytes;
        ClearKeys();
        ReadLines(lines, true);
    }
};

TEST_F(RoundTripTest, SavedKeySetsReadBackTheSame) {
    KeySetGenerator generate(20261214);
    int accepted = 0;
    for (int set = 0; set < 250; ++set) {
        const std::vector<std::string> file = generate.Next();
        // A short line can inherit a field its own shape cannot read (a mesh file name as a
        // plane's tiles): start-up refuses such a set, so there is nothing to save.
        try {
            Read(file);
        } catch (const KeyFileError&) {
            continue;
        }
        ++accepted;
        const std::vector<std::string> read = Snapshot();

        KeyWriterOutput written = WriteKeyFileLines(Input());
        ASSERT_FALSE(written.error) << "set " << set << ": " << *written.error;
        try {
            Read(written.lines);
        } catch (const KeyFileError& e) {
            FAIL() << "set " << set << ": the saved set is refused: " << e.Detail();
        }
        const std::vector<std::string> reread = Snapshot();
        ASSERT_EQ(reread.size(), read.size()) << "set " << set;
        for (size_t i = 0; i < read.size(); ++i)
            ASSERT_EQ(reread[i], read[i]) << "set " << set;

        KeyWriterOutput again = WriteKeyFileLines(Input());
        ASSERT_FALSE(again.error) << "set " << set << ": " << *again.error;
        ASSERT_EQ(again.lines, written.lines) << "set " << set;
    }
    EXPECT_GT(accepted, 170);
}

} // namespace
} // namespace tolvane
