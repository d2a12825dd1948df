// pakwrite: gathers files of the disc into a ".pak" container for the RAM drive.
//
//   pakwrite <root> <container> <path>...
//
// Each <path> is a file or a folder under <root>; a folder adds every file under it, in
// name order. A member is named by its path relative to <root> with "\" between the
// folders (Data\Menus\Main.vxf), the name the game opens it by. The game treats a file as a
// container only when its name holds both ".pak" and "Pak" (MenuPak.pak).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "IOLib/CPakWriter.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
    std::fprintf(stderr, "usage: pakwrite <root> <container> <path>...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    const fs::path root = argv[1];
    const fs::path container = argv[2];

    std::vector<fs::path> files;
    for (int i = 3; i < argc; ++i) {
        const fs::path path = root / argv[i];
        std::error_code ec;
        if (fs::is_regular_file(path, ec)) {
            files.push_back(path);
            continue;
        }
        if (!fs::is_directory(path, ec)) {
            std::fprintf(stderr, "pakwrite: %s is neither a file nor a folder\n", path.string().c_str());
            return 1;
        }
        std::vector<fs::path> found;
        for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file()) found.push_back(it->path());
        if (ec) {
            std::fprintf(stderr, "pakwrite: cannot list %s\n", path.string().c_str());
            return 1;
        }
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }

    CPakWriter writer;
    const fs::path containerAbs = fs::absolute(container);
    for (const fs::path& file : files) {
        if (fs::absolute(file) == containerAbs) continue;
        std::string name = file.lexically_relative(root).generic_string();
        std::replace(name.begin(), name.end(), '/', '\\');
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "pakwrite: cannot read %s\n", file.string().c_str());
            return 1;
        }
        if (!writer.AddFile(name, data)) {
            std::fprintf(stderr, "pakwrite: cannot store %s (empty, repeated or too large)\n", name.c_str());
            return 1;
        }
    }
    if (writer.GetDirectorySize() > CPakWriter::kChunkSize) {
        std::fprintf(stderr, "pakwrite: the directory of %zu members passes %u bytes\n", writer.GetCount(),
                     CPakWriter::kChunkSize);
        return 1;
    }
    if (!writer.WriteTo(container.string())) {
        std::fprintf(stderr, "pakwrite: cannot write %s\n", container.string().c_str());
        return 1;
    }
    std::printf("pakwrite: %zu members -> %s\n", writer.GetCount(), container.string().c_str());
    return 0;
}
