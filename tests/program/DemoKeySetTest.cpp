// The demo key set as scripts/run-demo.sh lays it out: its key file reads as a key set of a
// dozen keys of every shape, and every picture, sound and mesh it names is made by the build.
#include <QImage>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Splits only at "\r\n", so a lone "\n" stays inside a line. "a\r\nb" gives {"a", "b"}; a final
// "\r\n" adds no empty line, because start then equals the text's size; an empty or missing file
// gives no lines.
std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Values of a fields or settings line: the text before each "," or ";", a ";" starting the
// next value; text after the last separator is not a value.
std::vector<std::string> Values(const std::string& line) {
    // For example, "a;b,c" gives {"a", ";b"}: the ";" opens the second value, and "c" has no
    // separator after it.
    std::vector<std::string> v;
    std::string t;
    for (char c : line) {
        if (c == ',' || c == ';') {
            v.push_back(t);
            t.assign(c == ';' ? 1 : 0, ';');
        } else {
            t += c;
        }
    }
    return v;
}

fs::path Find(const std::string& keyFilePath) {
    std::string p = keyFilePath;
    // Key files name paths with backslashes. The source directory is tried before the built one,
    // and an empty path means neither holds the file.
    for (char& c : p)
        if (c == '\\')
            c = '/';
    for (const fs::path& dir : {fs::path(TOLVANE_DEMO_SOURCE), fs::path(TOLVANE_DEMO_BUILT)})
        if (fs::exists(dir / p))
            return dir / p;
    return {};
}

// One key record: its picture on its first line, sound on its second, field line on its fourth and
// script type on its fifth; the third line is not kept.
struct Record {
    std::string picture, sound, fields, type;
    std::vector<std::string> script;
};

} // namespace

TEST(DemoKeySet, ReadsAsTwelveKeysOfEveryShapeWithTheirFiles) {
    const auto lines = Lines(fs::path(TOLVANE_DEMO_SOURCE) / "Demo.txt");
    ASSERT_GT(lines.size(), 15u);
    EXPECT_EQ(lines[0].substr(0, 2), "qb");
    const auto settings = Values(lines[4]);
    ASSERT_GE(settings.size(), 26u);
    EXPECT_EQ(settings[10], "h"); // the smiley's group starts hidden
    EXPECT_EQ(lines[8], "work");

    std::vector<Record> records;
    size_t s = 15;
    for (;;) {
        ASSERT_LT(s + 5, lines.size()) << "no end record";
        Record r{lines[s], lines[s + 1], lines[s + 3], lines[s + 4], {}};
        size_t j = 0;
        if (lines[s + 5] == ">>>") {
            size_t e = s + 6;
            while (e < lines.size() && lines[e] != "<<<")
                r.script.push_back(lines[e++]);
            ASSERT_LT(e + 1, lines.size()) << "block without its end at line " << s + 5;
            j = r.script.size() + 2;
        }
        records.push_back(r);
        // The record whose picture is "1 pictures\none" ends the list and is counted too. That
        // gives thirteen records: twelve keys and the end record.
        if (r.picture == "1 pictures\\none")
            break;
        s += 6 + j;
    }
    ASSERT_EQ(records.size(), 13u);

    // Indexed by shape, which is asserted to lie between 1 and 6, so index 0 is never read.
    const size_t fieldCount[] = {0, 19, 21, 17, 17, 19, 19};
    std::set<std::string> shapes;
    // k + 1 < size leaves out the end record, which has no key fields.
    for (size_t k = 0; k + 1 < records.size(); ++k) {
        const Record& r = records[k];
        SCOPED_TRACE("key " + std::to_string(k + 1));
        const auto f = Values(r.fields);
        ASSERT_GE(f.size(), 17u);
        // The eleventh field holds the shape, and for shape 6 the nineteenth names the mesh.
        const int shape = std::stoi(f[10]);
        ASSERT_GE(shape, 1);
        ASSERT_LE(shape, 6);
        shapes.insert(f[10]);
        EXPECT_GE(f.size(), fieldCount[shape]);
        EXPECT_EQ(r.type, ".ahk");
        ASSERT_FALSE(r.script.empty());

        const fs::path picture = Find(r.picture);
        ASSERT_FALSE(picture.empty()) << r.picture;
        EXPECT_FALSE(QImage(QString::fromStdString(picture.string())).isNull()) << r.picture;
        const fs::path sound = Find(r.sound);
        ASSERT_FALSE(sound.empty()) << r.sound;
        SF_INFO info{};
        SNDFILE* snd = sf_open(sound.c_str(), SFM_READ, &info);
        EXPECT_NE(snd, nullptr) << r.sound;
        if (snd)
            sf_close(snd);
        if (shape == 6) {
            const fs::path mesh = Find(f[18]);
            ASSERT_FALSE(mesh.empty()) << f[18];
            Assimp::Importer importer;
            const aiScene* scene = importer.ReadFile(mesh.string(), 0);
            ASSERT_NE(scene, nullptr) << importer.GetErrorString();
            ASSERT_EQ(scene->mNumMeshes, 1u);
            EXPECT_EQ(scene->mMeshes[0]->mNumFaces, 40u);
        }
        // Every registry line of a key script speaks to this key set.
        const std::string key = "software\\qtolvane 1.0\\Demo";
        for (const std::string& line : r.script) {
            if (!line.starts_with("RegWrite"))
                continue;
            const size_t at = line.find(key);
            ASSERT_NE(at, std::string::npos) << line;
            // Only ',' or '\' may follow the key set's path, so a longer name such as "Demo2"
            // would not pass.
            const char next = line.at(at + key.size());
            EXPECT_TRUE(next == ',' || next == '\\') << line;
        }
    }
    // Each of the six shapes must occur at least once among the twelve keys.
    EXPECT_EQ(shapes, (std::set<std::string>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_FALSE(records.back().script.empty()); // the start script
    for (const char* file : {"IdleShow.png", "IdleHide.png", "2 sounds\\intro.wav"})
        EXPECT_FALSE(Find(file).empty()) << file;
}
