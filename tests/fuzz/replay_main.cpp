// Runs every file of the directories and files named on the command line through the fuzz
// target once, in name order, so that a corpus serves as a regression test without libFuzzer.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Gathers all input files first, then feeds the bytes of each to the fuzz entry point within one
// process, so static state of the target carries over between files. An argument that is neither a
// directory nor a regular file ends the program before any input runs. The shutdown call comes
// after the last input, even when a file could not be read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" void curvoFuzzShutdown();

namespace fs = std::filesystem;

static bool runFile(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "replay: cannot read %s\n", file.c_str());
        return false;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    return true;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <corpus directory or input file>...\n", argv[0]);
        return 2;
    }
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg(argv[i]);
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            std::vector<fs::path> inDir;
            for (const fs::directory_entry &e : fs::directory_iterator(arg, ec))
                if (e.is_regular_file())
                    inDir.push_back(e.path());
            // Directory iteration has no fixed order. Sorting is per directory; the arguments keep
            // their own order.
            std::sort(inDir.begin(), inDir.end());
            files.insert(files.end(), inDir.begin(), inDir.end());
        } else if (fs::is_regular_file(arg, ec)) {
            files.push_back(arg);
        } else {
            std::fprintf(stderr, "replay: no such file or directory: %s\n", argv[i]);
            return 2;
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "replay: no inputs found\n");
        return 1;
    }
    bool ok = true;
    // Stops at the first unreadable file, leaving ok false for exit code 1.
    for (const fs::path &f : files)
        if (!(ok = runFile(f)))
            break;
    curvoFuzzShutdown();
    if (ok)
        std::printf("replay: %zu inputs ran\n", files.size());
    return ok ? 0 : 1;
}
