// ztiwrite: writes a text dictionary (".zti") from its text source (docs/formats/zti.md).
//
//   ztiwrite <source.txt> <dictionary.zti>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/ztiwrite/ZtiWriter.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ztiwrite <source.txt> <dictionary.zti>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "ztiwrite: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string file, error;
    if (!Zti::Write(source, &file, &error)) {
        std::fprintf(stderr, "ztiwrite: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "ztiwrite: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
