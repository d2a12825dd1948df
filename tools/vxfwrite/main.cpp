// vxfwrite: writes a menu movie (".vxf") from its text source (docs/formats/vxf.md).
//
//   vxfwrite <source.txt> <movie.vxf>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/vxfwrite/VxfWriter.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vxfwrite <source.txt> <movie.vxf>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "vxfwrite: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string movie, error;
    if (!Vxf::Writer::Write(source, &movie, &error)) {
        std::fprintf(stderr, "vxfwrite: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(movie.data(), static_cast<std::streamsize>(movie.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "vxfwrite: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
