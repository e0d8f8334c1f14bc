/*
 * Turns key-file path texts into paths to open, and converts names between the key file's Latin-1
 * spelling and the file system's bytes. resolve does the work for both public resolvers: it turns
 * "\" into "/" and picks a base (mapped drive, root or start directory). It then splits the rest
 * into components and returns the plain join when it exists or case matching is off. Otherwise
 * MatchPathCase walks the components, with sameLetters as an extra comparison for non-ASCII names.
 * FileSystemText and KeyFileSpelling go in opposite directions, so a name read from the disk can
 * be written to a key file and found again.
 */
#include "core/TextPath.h"

#include "platform/files/CaseMatchedPath.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace tolvane {
namespace {

// A key file names "caf\xe9.png" in Latin-1; the file system of this system spells the same
// name "caf\xc3\xa9.png" in UTF-8.
bool sameLetters(const std::string& entry, const std::string& name) {
    // Only entries holding a byte of 0x80 or more are compared here; pure ASCII entries are left
    // to the ordinary case-blind match.
    bool beyondAscii = false;
    for (const char c : entry)
        beyondAscii = beyondAscii || static_cast<unsigned char>(c) >= 0x80;
    return beyondAscii && FileSystemText(entry).compare(
                              QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())),
                              Qt::CaseInsensitive) == 0;
}

// Splits on "/" and drops empty pieces, so "a//b/" gives {"a", "b"}; "." and ".." are kept as
// pieces.
std::vector<std::string> components(const std::string& rest) {
    std::vector<std::string> parts;
    size_t begin = 0;
    // The <= lets the last piece, with no "/" after it, be taken; end + 1 then passes size and
    // ends the loop.
    while (begin <= rest.size()) {
        size_t end = rest.find('/', begin);
        if (end == std::string::npos)
            end = rest.size();
        if (end > begin)
            parts.push_back(rest.substr(begin, end - begin));
        begin = end + 1;
    }
    return parts;
}

TextPathResult resolve(const std::string& text, const fs::path& startDir, const DriveLookup& drives,
                       bool matchCase);

} // namespace

QString FileSystemText(const std::string& bytes) {
    // A stateless decoder means hasError reflects this input alone; invalid UTF-8 falls back to
    // Latin-1, which maps every byte, so this never fails.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::optional<std::string> KeyFileSpelling(const std::string& bytes, std::string* refused) {
    const QString text = FileSystemText(bytes);
    for (const QChar c : text) {
        // Any character above U+00FF has no Latin-1 byte; the first such one is reported, e.g.
        // "U+6F22", and nothing is returned.
        if (c.unicode() > 0xFF) {
            if (refused) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c.unicode()));
                *refused = code;
            }
            return std::nullopt;
        }
    }
    const QByteArray latin1 = text.toLatin1();
    return std::string(latin1.constData(), static_cast<size_t>(latin1.size()));
}

DriveLookup EnvironmentDrives() {
    return [](char letter) -> std::optional<std::string> {
        // E.g. letter 'C' reads TOLVANE_DRIVE_C; an unset or empty variable means the drive is
        // unmapped.
        const std::string name = std::string("TOLVANE_DRIVE_") + letter;
        const char* value = std::getenv(name.c_str());
        if (value == nullptr || *value == '\0')
            return std::nullopt;
        return std::string(value);
    };
}

TextPathResult ResolveTextPath(const std::string& text, const fs::path& startDir,
                               const DriveLookup& drives) {
    return resolve(text, startDir, drives, true);
}

TextPathResult ExactTextPath(const std::string& text, const fs::path& startDir,
                             const DriveLookup& drives) {
    return resolve(text, startDir, drives, false);
}

namespace {

TextPathResult resolve(const std::string& text, const fs::path& startDir, const DriveLookup& drives,
                       bool matchCase) {
    std::string p = text;
    // Backslashes are turned first, so "\\server\share" becomes "//server/share" and is refused by
    // the network check below.
    std::replace(p.begin(), p.end(), '\\', '/');
    if (p.empty())
        return {{}, "error, empty path"};

    fs::path base;
    std::string rest;
    const char first = p[0];
    // A letter followed by ":" is a drive; a lowercase letter is raised, so "c:" looks up 'C'. An
    // empty lookup treats every drive as unmapped.
    if (p.size() >= 2 && p[1] == ':' &&
        ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) {
        const char letter = static_cast<char>(first >= 'a' ? first - 'a' + 'A' : first);
        std::optional<std::string> mapped = drives ? drives(letter) : std::nullopt;
        if (!mapped)
            return {{},
                    std::string("error, drive ") + letter + ": is not mapped (TOLVANE_DRIVE_" +
                        letter + ")"};
        // A relative mapped folder hangs off startDir; the text after the colon becomes the rest,
        // so "C:x" and "C:\x" both give component "x" under it.
        base = fs::path(*mapped).is_absolute() ? fs::path(*mapped) : startDir / *mapped;
        rest = p.substr(2);
    } else if (p.rfind("//", 0) == 0) {
        return {{}, "error, network paths are not supported"};
    } else if (p[0] == '/') {
        base = "/";
        rest = p.substr(1);
    } else {
        base = startDir;
        rest = p;
    }

    const std::vector<std::string> parts = components(rest);
    fs::path exact = base;
    for (const auto& part : parts)
        exact /= part;
    // Matching is skipped when it is off, when the exact path exists, or when there are no
    // components (the base alone, as for "/" or "C:").
    if (!matchCase || EntryExists(exact) || parts.empty())
        return {exact, {}};

    return {MatchPathCase(base, parts, sameLetters), {}};
}

} // namespace
} // namespace tolvane
