#include "e2e_support/KeySetFixture.h"

#include "AssetFiles.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <stdexcept>

namespace tolvane::e2e {

namespace {

// A relative folder from the environment is taken from the current folder now: the paths go
// into key files and are used from the key set's folder.
fs::path FromBuildDir(const char* relative, const char* builtIn) {
    // A set, non-empty TOLVANE_BUILD_DIR wins and is made absolute against the current folder at
    // the moment of the call. Otherwise the path compiled into the library is used unchanged.
    if (const char* dir = std::getenv("TOLVANE_BUILD_DIR"); dir && *dir)
        return fs::absolute(fs::path(dir) / relative);
    return builtIn;
}

fs::path MakeTempRoot() {
    // mkdtemp replaces the six X's in place, which is why the string's own buffer is passed, and
    // makes the folder readable only by its owner.
    std::string tmpl = (fs::temp_directory_path() / "tolvane-e2e-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("cannot make a temporary folder");
    return fs::path(tmpl);
}

// "1 pictures\red.png" becomes "1 pictures/red.png".
std::string ToFs(std::string keyFilePath) {
    for (char& c : keyFilePath)
        if (c == '\\')
            c = '/';
    return keyFilePath;
}

std::string Lower(std::string s) {
    // The cast to unsigned char keeps bytes above 127 from reaching std::tolower as negative
    // values, which it does not accept.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    // The size check comes first, so compare is never given a start before the beginning of `s`.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

fs::path BuiltProgram() {
    return FromBuildDir("src/tolvane", TOLVANE_E2E_PROGRAM);
}
fs::path FakeInterpreter() {
    return FromBuildDir("tests/e2e_support/tolvane-fake-ahk", TOLVANE_E2E_FAKE_AHK);
}

void LayOutDemo(KeySetFixture& f) {
    if (f.Name() != "Demo")
        throw std::invalid_argument("LayOutDemo: the fixture must be named Demo");
    const char* src = std::getenv("TOLVANE_SOURCE_DIR");
    const fs::path source = src && *src ? fs::absolute(src) : fs::path(TOLVANE_E2E_SOURCE_DIR);
    const fs::path built = FromBuildDir("examples/demo", TOLVANE_E2E_DEMO_BUILT);
    fs::create_directories(f.SetDir());
    // Source files are copied first and the build's media after them, so with overwrite_existing a
    // generated file replaces a source file of the same name.
    const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    fs::copy(source / "examples/demo", f.SetDir(), options);
    fs::copy(built, f.SetDir(), options);
    fs::copy_file(BuiltProgram(), f.ProgramPath(), fs::copy_options::overwrite_existing);
    fs::copy_file(FakeInterpreter(), f.SetDir() / "tolvane-ahk",
                  fs::copy_options::overwrite_existing);
    fs::create_directories(f.HomeDir() / ".runtime");
    // perm_options::replace sets the folder's rights to exactly 0700, whatever umask gave it.
    fs::permissions(f.HomeDir() / ".runtime", fs::perms::owner_all, fs::perm_options::replace);
}

// Only the stem counts, lowercased: "1 pictures/Red.PNG" gives "red", that is (255, 0, 0). Any
// other name takes its red, green and blue from the low three bytes of std::hash of the stem.
// std::hash only promises the same value within one run, which is enough when the fixture and the
// test compute the colour in the same process.
QColor PictureColour(const std::string& fileName) {
    static const std::map<std::string, QColor> named = {
        {"red", QColor(255, 0, 0)},       {"green", QColor(0, 255, 0)},
        {"blue", QColor(0, 0, 255)},      {"yellow", QColor(255, 255, 0)},
        {"magenta", QColor(255, 0, 255)}, {"cyan", QColor(0, 255, 255)},
        {"white", QColor(255, 255, 255)}, {"black", QColor(0, 0, 0)},
        {"grey", QColor(128, 128, 128)},  {"orange", QColor(255, 128, 0)}};
    const std::string stem = Lower(fs::path(fileName).stem().string());
    if (auto it = named.find(stem); it != named.end())
        return it->second;
    const size_t h = std::hash<std::string>{}(stem);
    return QColor(static_cast<int>(h & 0xff), static_cast<int>((h >> 8) & 0xff),
                  static_cast<int>((h >> 16) & 0xff));
}

// Members are built in the order they are declared: `keys` gets its default header, then name_,
// then root_, which throws if no folder can be made. The body runs last, so WorkRoot() already
// sees root_.
KeySetFixture::KeySetFixture(std::string name) : name_(std::move(name)), root_(MakeTempRoot()) {
    keys.header[8] = WorkRoot().string();
    keys.header[12] = FakeInterpreter().string();
}

KeySetFixture::~KeySetFixture() {
    // Only the exact value "1" keeps the folder.
    if (const char* keep = std::getenv("TOLVANE_E2E_KEEP"); keep && std::string(keep) == "1") {
        std::fprintf(stderr, "e2e fixture kept in %s\n", root_.c_str());
        return;
    }
    std::error_code ec;
    // Make every folder writable again first: a test may have taken rights away.
    for (fs::recursive_directory_iterator
             it(root_, fs::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    // Failures are swallowed through `ec`, so a destructor never throws.
    fs::remove_all(root_, ec);
}

fs::path KeySetFixture::Asset(const std::string& keyFilePath) const {
    // Relative to StartDir(), so a test that moves startDir before Write() moves every asset with
    // it.
    return StartDir() / ToFs(keyFilePath);
}

void KeySetFixture::MakePicture(const std::string& keyFilePath, const QColor& colour, int size) {
    // A square picture, size by size pixels, filled with one colour; if the write fails,
    // std::runtime_error names the key-file path.
    if (!assets::WritePng(Asset(keyFilePath), assets::SolidImage(colour, size, size)))
        throw std::runtime_error("cannot write picture " + keyFilePath);
}

void KeySetFixture::MakeSound(const std::string& keyFilePath, double frequency, int ms) {
    // A single tone of the given frequency lasting `ms` milliseconds.
    if (!assets::WriteWav(Asset(keyFilePath), {{frequency, ms, 0.4}}))
        throw std::runtime_error("cannot write sound " + keyFilePath);
}

void KeySetFixture::MakeMesh(const std::string& keyFilePath) {
    if (!assets::Write3ds(Asset(keyFilePath), assets::PyramidMesh(), "pyramid"))
        throw std::runtime_error("cannot write mesh " + keyFilePath);
}

void KeySetFixture::WriteKeyFile() {
    WriteKeyFileText(keys.Text());
}

void KeySetFixture::WriteKeyFileText(const std::string& bytes) {
    // The bytes are written as given, with no line ends added or changed, so a test can write a
    // malformed file.
    WriteBytes(KeyFilePath(), bytes);
}

void KeySetFixture::Write() {
    std::error_code ec;
    // These calls throw on failure, while a failure to set the rights on .runtime is only recorded
    // in `ec`.
    fs::create_directories(SetDir());
    fs::create_directories(StartDir());
    fs::create_directories(HomeDir());
    fs::create_directories(HomeDir() / ".runtime");
    fs::permissions(HomeDir() / ".runtime", fs::perms::owner_all, fs::perm_options::replace, ec);
    // The program is copied only when absent, so a second Write(), or a copy made earlier by
    // LayOutDemo, is kept.
    if (!fs::exists(ProgramPath()))
        fs::copy_file(BuiltProgram(), ProgramPath(), fs::copy_options::overwrite_existing);
    WriteKeyFile();

    // An empty path never counts as missing, so a key without a sound gets none.
    auto missing = [&](const std::string& p) { return !p.empty() && !fs::exists(Asset(p), ec); };
    for (const KeySpec& k : keys.keys) {
        if (missing(k.picture)) {
            const std::string lower = Lower(k.picture);
            // The extension picks the maker. Pictures with other extensions are left absent.
            if (EndsWith(lower, ".3ds"))
                MakeMesh(k.picture);
            else if (EndsWith(lower, ".png") || EndsWith(lower, ".jpg"))
                MakePicture(k.picture, PictureColour(ToFs(k.picture)));
        }
        if (missing(k.sound) && EndsWith(Lower(k.sound), ".wav"))
            MakeSound(k.sound);
        // For actors with generated fields, the mesh is the one FieldsLineOf writes: params[1]
        // when given, otherwise `k.mesh`. With explicit `fields`, no mesh is made.
        if (k.shape == Shape::Actor && k.fields.empty()) {
            const std::string mesh = k.params.size() >= 2 ? k.params[1] : k.mesh;
            if (missing(mesh))
                MakeMesh(mesh);
        }
    }
    // endSound is empty by default, so no start sound file is made unless a test names one.
    if (missing(keys.endSound) && EndsWith(Lower(keys.endSound), ".wav"))
        MakeSound(keys.endSound);
    // The idle pictures and the two-tone intro sound are made in every layout, but only when no
    // file of that name exists yet.
    if (missing("IdleShow.png"))
        MakePicture("IdleShow.png", QColor(0, 0, 128));
    if (missing("IdleHide.png"))
        MakePicture("IdleHide.png", QColor(128, 0, 0));
    if (missing("2 sounds\\intro.wav"))
        assets::WriteWav(Asset("2 sounds\\intro.wav"), {{523.25, 80, .4}, {784, 80, .4}});
}

Env KeySetFixture::Environment() const {
    Env e;
    // The sanitizers' options too: under scripts/test-sanitizers.sh the program is instrumented.
    for (const char* name :
         {"PATH", "DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM", "LIBGL_ALWAYS_SOFTWARE", "LANG",
          "LC_ALL", "TZ", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* v = std::getenv(name))
            e[name] = v;
    }
    // xcb is the default only when the caller set no platform of their own.
    if (!e.contains("QT_QPA_PLATFORM"))
        e["QT_QPA_PLATFORM"] = "xcb";
    e["HOME"] = HomeDir().string();
    e["XDG_DATA_HOME"] = (HomeDir() / ".local/share").string();
    e["XDG_CONFIG_HOME"] = (HomeDir() / ".config").string();
    e["XDG_CACHE_HOME"] = (HomeDir() / ".cache").string();
    e["XDG_RUNTIME_DIR"] = (HomeDir() / ".runtime").string();
    e["TOLVANE_REGISTRY"] = HivePath().string();
    e["TOLVANE_TEST_MESSAGES"] = MessagesPath().string();
    e["TOLVANE_TEST_PAUSE_SCALE"] = "0";
    e["TOLVANE_FAKE_AHK_LOG"] = StartsPath().string();
    e["ALSOFT_DRIVERS"] = "null";
    // Entries in `env` are applied last and can replace any default, HOME and the fixture's own
    // paths included.
    for (const auto& [k, v] : env)
        e[k] = v;
    return e;
}

std::string KeySetFixture::Caption() const {
    // For "Demo": "Tolvane 1.0", 12 spaces, "-", 14 spaces, then "Demo".
    return "Tolvane 1.0" + std::string(12, ' ') + "-" + std::string(14, ' ') + name_;
}

} // namespace tolvane::e2e
