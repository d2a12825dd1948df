// mixwrite: packs a folder of the disc into a ".mix" archive.
//
//   mixwrite [-p auto|all|none] <root> <folder> <archive>
//
// Every file under <root>/<folder> becomes an entry named by its path relative to
// <root>, with "\" between the parts (Data\Cars\Globals.dat), as the game looks it up
// whichever archive holds it. Entries are LZW-packed when that makes them smaller
// (-p auto, the default), always (-p all) or never (-p none). Names are scrambled with
// the key of the RR_MIX_KEY setting, or the project's key when it is unset.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "IOLib/CMixWriter.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
    std::fprintf(stderr, "usage: mixwrite [-p auto|all|none] <root> <folder> <archive>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    CMixWriter::EPacking packing = CMixWriter::kIfSmaller;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-p") == 0 && i + 1 < argc) {
            std::string p = argv[++i];
            if (p == "auto") packing = CMixWriter::kIfSmaller;
            else if (p == "all") packing = CMixWriter::kPacked;
            else if (p == "none") packing = CMixWriter::kPlain;
            else return Usage();
        } else {
            args.push_back(argv[i]);
        }
    }
    if (args.size() != 3) return Usage();
    const fs::path root = args[0];
    const fs::path folder = root / args[1];
    const fs::path archive = args[2];

    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        std::fprintf(stderr, "mixwrite: %s is not a folder\n", folder.string().c_str());
        return 1;
    }
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) files.push_back(it->path());
    if (ec) {
        std::fprintf(stderr, "mixwrite: cannot list %s\n", folder.string().c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());

    CMixWriter writer;
    const fs::path archiveAbs = fs::absolute(archive);
    for (const fs::path& file : files) {
        if (fs::absolute(file) == archiveAbs) continue;
        std::string name = file.lexically_relative(root).generic_string();
        std::replace(name.begin(), name.end(), '/', '\\');
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "mixwrite: cannot read %s\n", file.string().c_str());
            return 1;
        }
        if (!writer.AddFile(name, data, packing)) {
            std::fprintf(stderr, "mixwrite: cannot store %s\n", name.c_str());
            return 1;
        }
    }
    if (!writer.WriteTo(archive.string())) {
        std::fprintf(stderr, "mixwrite: cannot write %s\n", archive.string().c_str());
        return 1;
    }
    std::printf("mixwrite: %zu entries -> %s\n", writer.GetCount(), archive.string().c_str());
    return 0;
}
