#include "RegTool.h"

#include "platform/report/Report.h"

#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // What the tool says on stderr echoes the key and value names a script gave it.
    std::ostringstream said;
    int status = tolvane::RunRegTool(args, std::cout, said);
    if (std::string text = said.str(); !text.empty()) {
        if (text.back() == '\n')
            text.pop_back();
        tolvane::ReportOnStderr(text);
    }
    std::cout.flush();
    return std::cout ? status : 1;
}
