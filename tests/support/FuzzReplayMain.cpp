// Runs the fuzz target without libFuzzer: every file named on the command line (or found in a
// named folder) once, then inputs made from them by random edits until the time is up.
// Usage: fuzz_keyfile_replay [-seconds=N] [-seed=N] corpus...
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Pieces that matter to the key-file syntax, so random edits reach deep into the parser.
const std::string tokens[] = {",",
                              ";",
                              "\r\n",
                              "\r",
                              "\n",
                              ">>>",
                              "<<<",
                              "1 pictures\\none",
                              ".ahk",
                              "/",
                              std::string(1, '\0'),
                              ",,,,,,,,,,",
                              "qb"};

std::string mutate(std::string s, std::mt19937_64& rng) {
    auto pick = [&](size_t n) { return n ? static_cast<size_t>(rng() % n) : 0; };
    int edits = 1 + static_cast<int>(pick(8));
    for (int i = 0; i < edits; ++i) {
        size_t at = pick(s.size() + 1);
        switch (pick(5)) {
        case 0: // insert a token
            s.insert(at, tokens[pick(std::size(tokens))]);
            break;
        case 1: // insert random bytes
            for (size_t n = pick(16); n > 0; --n)
                s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), static_cast<char>(rng()));
            break;
        case 2: // erase a span
            if (!s.empty())
                s.erase(at, pick(64));
            break;
        case 3: // duplicate a span (more records, longer lines)
            if (!s.empty()) {
                size_t from = pick(s.size());
                s.insert(at, s.substr(from, pick(4096)));
            }
            break;
        default: // flip a byte
            if (!s.empty())
                s[pick(s.size())] = static_cast<char>(rng());
        }
    }
    if (s.size() > (1u << 20))
        s.resize(1u << 20);
    return s;
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    uint64_t seed = std::random_device{}();
    std::vector<std::string> corpus;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("-seconds=", 0) == 0) {
            seconds = std::atof(arg.c_str() + 9);
        } else if (arg.rfind("-seed=", 0) == 0) {
            seed = std::strtoull(arg.c_str() + 6, nullptr, 10);
        } else if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg))
                if (entry.is_regular_file())
                    corpus.push_back(readFile(entry.path()));
        } else {
            corpus.push_back(readFile(arg));
        }
    }
    corpus.push_back("");
    for (const std::string& input : corpus)
        run(input);

    std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
    std::mt19937_64 rng(seed);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        std::string input = corpus[rng() % corpus.size()];
        for (int depth = 0; depth < 4; ++depth) {
            input = mutate(std::move(input), rng);
            run(input);
            ++runs;
        }
    }
    std::printf("%ld inputs without a fault\n", runs);
    return 0;
}
