/*
 * Asks the user for a file to open and returns its name as file-system bytes, or nothing on
 * cancel. With TOLVANE_TEST_PICKS set to a file, that file's lines answer the dialogs instead.
 */
#include "platform/ui/FileDialog.h"

#include <QFile>
#include <QFileDialog>

#include <cstdlib>
#include <fstream>

namespace tolvane {
namespace {

// The seam file's lines are taken one per dialog, in order, for the whole run.
std::optional<std::string> nextTestPick(const char* file) {
    // Counts the dialogs of the whole run. The third dialog (taken 2) rereads the file and returns
    // its third line. A missing or empty line counts as a cancel.
    static int taken = 0;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    for (int i = 0; i <= taken; ++i)
        if (!std::getline(in, line)) {
            ++taken;
            return std::nullopt;
        }
    ++taken;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.empty())
        return std::nullopt;
    return line;
}

} // namespace

std::optional<std::string> ChooseOpenFile(QWidget* parent) {
    if (const char* file = std::getenv("TOLVANE_TEST_PICKS"); file && *file)
        return nextTestPick(file);
    const QString chosen = QFileDialog::getOpenFileName(parent);
    if (chosen.isEmpty())
        return std::nullopt;
    const QByteArray bytes = QFile::encodeName(chosen);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace tolvane
