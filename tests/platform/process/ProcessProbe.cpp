// Started by the process tests. Usage: process_probe OUTPUT [ARG...]. Writes NUL-terminated
// records to OUTPUT: its working directory, session id and parent pid, then every ARG as it
// arrived. The file appears whole (written aside, then renamed).
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const std::string output = argv[1];
    const std::string partial = output + ".partial";
    {
        std::ofstream out(partial, std::ios::binary);
        auto record = [&out](const std::string& text) { out << text << '\0'; };
        record(std::filesystem::current_path().string());
        record(std::to_string(getsid(0)));
        record(std::to_string(getppid()));
        for (int i = 2; i < argc; ++i)
            record(argv[i]);
    }
    std::filesystem::rename(partial, output);
    return 0;
}
