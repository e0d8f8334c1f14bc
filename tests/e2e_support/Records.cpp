/*
 * Reads and writes the small files a run leaves behind. Message lines split at the first tab into
 * caption and text. Start records are lines of tab-separated name=value fields, unescaped by
 * ParseRecordLine and turned into StartRecords by ReadStarts. The other helpers list a folder and
 * read or write whole files, and reading failures give empty results.
 */
#include "e2e_support/Records.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace tolvane::e2e {
namespace fs = std::filesystem;

std::vector<Message> ReadMessages(const fs::path& file) {
    std::vector<Message> out;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Only the first tab splits. Later tabs stay in the text, and a line without a tab is a
        // caption with empty text.
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            out.push_back({line, ""});
        else
            out.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return out;
}

// Each of the four characters becomes a backslash pair, the backslash itself included, so
// UnescapeField can restore the value exactly.
std::string EscapeField(const std::string& value) {
    std::string out;
    for (char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string UnescapeField(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // A lone trailing backslash is kept as it is; any other escaped character, such as "\x",
        // stands for itself.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char n = value[++i];
        out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    }
    return out;
}

std::map<std::string, std::string> ParseRecordLine(const std::string& line) {
    std::map<std::string, std::string> fields;
    size_t start = 0;
    // <= makes an empty line or a trailing tab give a final empty field. Fields without '=' are
    // dropped, and a repeated name keeps its last value.
    while (start <= line.size()) {
        size_t end = line.find('\t', start);
        if (end == std::string::npos)
            end = line.size();
        const std::string field = line.substr(start, end - start);
        const size_t eq = field.find('=');
        if (eq != std::string::npos)
            fields[field.substr(0, eq)] = UnescapeField(field.substr(eq + 1));
        start = end + 1;
    }
    return fields;
}

std::vector<StartRecord> ReadStarts(const fs::path& file) {
    std::vector<StartRecord> out;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        auto f = ParseRecordLine(line);
        if (!f.contains("seq"))
            continue; // a line cut short by a crash of the recorder
        StartRecord r;
        r.seq = std::stoi(f["seq"]);
        r.monotonicNs = std::stoll(f["ns"]);
        r.pid = std::stoi(f["pid"]);
        r.cwd = f["cwd"];
        // argc gives how many argN fields to read; a missing argN becomes an empty argument.
        const int argc = std::stoi(f["argc"]);
        for (int i = 0; i < argc; ++i)
            r.argv.push_back(f["arg" + std::to_string(i)]);
        if (auto it = f.find("dir"); it != f.end()) {
            std::vector<std::string> names;
            std::stringstream ss(it->second);
            std::string name;
            // Empty names from leading, doubled or trailing slashes are skipped.
            while (std::getline(ss, name, '/'))
                if (!name.empty())
                    names.push_back(name);
            r.scriptFolder = names;
        }
        if (auto it = f.find("script"); it != f.end())
            r.scriptText = it->second;
        out.push_back(std::move(r));
    }
    // The result is in seq order, whatever the order of the lines.
    std::sort(out.begin(), out.end(),
              [](const StartRecord& a, const StartRecord& b) { return a.seq < b.seq; });
    return out;
}

std::vector<std::string> ListNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // A missing or unreadable folder, or an error midway, ends the listing without throwing.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::error_code ec;
    // Errors making the folders are ignored; the open then fails and nothing is written.
    if (file.has_parent_path())
        fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace tolvane::e2e
