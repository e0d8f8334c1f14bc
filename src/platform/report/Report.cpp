#include "platform/report/Report.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace tolvane {
namespace {

void appendEscaped(std::string& out, unsigned char byte) {
    static const char hex[] = "0123456789abcdef";
    out += "\\x";
    out += hex[byte >> 4];
    out += hex[byte & 0xf];
}

// The length of the UTF-8 sequence that starts at `at`, or 0 when none does (a byte of a
// Latin-1 text, or a broken sequence).
std::size_t utf8Length(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead >= 0xe0 && lead <= 0xef)
        length = 3;
    else if (lead >= 0xf0 && lead <= 0xf4)
        length = 4;
    if (length == 0 || at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xc0) != 0x80)
            return 0;
    return length;
}

} // namespace

std::string ReportableText(std::string_view text, ReportShape shape) {
    const bool lines = shape == ReportShape::Lines;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (lines && byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue; // CR LF: the LF stays as the line break
        if (lines && byte == '\n') {
            out += static_cast<char>(byte);
        } else if (byte < 0x20 || byte == 0x7f) {
            appendEscaped(out, byte);
        } else if (byte < 0x80) {
            out += static_cast<char>(byte);
        } else if (const std::size_t length = utf8Length(text, i); length > 0) {
            // U+0080 to U+009F: the C1 controls, written as their two bytes.
            const bool c1 = byte == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0;
            for (std::size_t k = 0; k < length; ++k) {
                if (c1)
                    appendEscaped(out, static_cast<unsigned char>(text[i + k]));
                else
                    out += text[i + k];
            }
            i += length - 1;
        } else if (byte < 0xa0) {
            appendEscaped(out, byte);
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

void ReportOnStderr(std::string_view line) {
    const std::string text = ReportableText(line) + '\n';
    // In one write where the system takes it whole, so that the lines of processes sharing a
    // terminal or a log do not mix.
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        written += static_cast<std::size_t>(n);
    }
}

} // namespace tolvane
