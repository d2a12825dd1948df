// The command of a writer that turns one text source into one file of a game format:
// "<tool> <source.txt> <output>", with the writer's error (naming its line) on failure.
#pragma once
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace Tools {

// write(source, &file, &error): false with the error set when the source is wrong.
typedef bool (*TextWriter)(const std::string& source, std::string* file, std::string* error);

// 0 on success, 1 when a file cannot be read or written or the source is wrong, 2 on a
// wrong command line.
inline int RunTextWriter(int argc, char** argv, const char* tool, const char* output, TextWriter write) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <source.txt> <%s>\n", tool, output);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s\n", tool, argv[1]);
        return 1;
    }
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string file, error;
    if (!write(source, &file, &error)) {
        std::fprintf(stderr, "%s: %s: %s\n", tool, argv[1], error.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, argv[2]);
        return 1;
    }
    return 0;
}

}  // namespace Tools
