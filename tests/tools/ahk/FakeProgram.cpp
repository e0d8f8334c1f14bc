// Stands in for a started program: appends its arguments, one per line, to $AHK_FAKE_RECORD.
#include <cstdio>
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    const char* record = std::getenv("AHK_FAKE_RECORD");
    if (!record)
        return 1;
    std::ofstream out(std::string(record) + ".part", std::ios::binary);
    for (int i = 0; i < argc; ++i)
        out << argv[i] << '\n';
    out.close();
    // Appear whole or not at all.
    return std::rename((std::string(record) + ".part").c_str(), record) == 0 ? 0 : 1;
}
