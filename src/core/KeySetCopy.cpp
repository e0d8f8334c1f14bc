#include "core/KeySetCopy.h"

#include <system_error>

namespace fs = std::filesystem;

namespace tolvane {
namespace {

std::string failure(const std::string& what, const fs::path& path, const std::error_code& ec) {
    return what + " " + path.string() + ": " + ec.message();
}

} // namespace

std::optional<std::string> CheckKeySetFileName(const std::string& name) {
    if (name.empty())
        return "the file has no name";
    if (name == "." || name == "..")
        return "\"" + name + "\" names no file";
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\')
            return "the name \"" + name + "\" holds a folder separator";
        if (u < 0x20 || u == 0x7F)
            return "the name \"" + name + "\" holds a control character";
    }
    return std::nullopt;
}

std::string ChosenFileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> CopyIntoFolder(const fs::path& source, const fs::path& folder,
                                          const std::string& name) {
    if (std::optional<std::string> bad = CheckKeySetFileName(name))
        return bad;
    std::error_code ec;
    if (!fs::is_regular_file(source, ec))
        return "no file " + source.string();
    if (!fs::is_directory(folder, ec)) {
        if (fs::exists(fs::symlink_status(folder, ec)))
            return folder.string() + " is no folder";
        if (!fs::create_directories(folder, ec) && ec)
            return failure("cannot make the folder", folder, ec);
    }
    const fs::path destination = folder / name;
    if (fs::exists(destination, ec) && fs::equivalent(source, destination, ec))
        return std::nullopt; // the chosen file is already the one in the folder
    if (fs::is_directory(fs::symlink_status(destination, ec)))
        return destination.string() + " is a folder";

    const fs::path temporary = folder / ("." + name + ".tolvane-copy");
    fs::remove(temporary, ec);
    if (!fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, ec)) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return failure("cannot copy to", destination, ec);
    }
    fs::rename(temporary, destination, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return failure("cannot copy to", destination, ec);
    }
    return std::nullopt;
}

} // namespace tolvane
