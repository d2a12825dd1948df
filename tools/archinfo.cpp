// archinfo: prints the headers and tables of a serialized archive (".bin" image and
// ".ptr" pointer file) and checks every entry against the image the way the loader
// does, without needing the classes the image holds.
//
//   archinfo <name>          name with or without extension; both files sit beside it
//
// Exit status: 0 when both files pass every check, 1 when something is refused, 2 on
// usage or unreadable files.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Core/ArchiveFileFormat.h"
#include "Platform/Host/ByteOrder.h"

namespace {

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Cuts the extension only when the last dot lies after the last slash: "a.b/track.bin" gives
// "a.b/track", while "a.b/track" stays whole.
std::string Base(const std::string& name) {
    size_t slash = name.find_last_of("/\\");
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name.substr(0, dot);
    return name;
}

// Counts the refusals of the whole run; the last line printed and the exit status both come from
// it.
int problems = 0;

// What detail holds depends on the check: an offset in the image, a size, a version or a class id.
void Problem(const char* what, unsigned long long detail) {
    std::printf("  refused: %s (%llu)\n", what, detail);
    ++problems;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: archinfo <archive name>\n");
        return 2;
    }
    std::string base = Base(argv[1]);
    std::vector<unsigned char> bin, ptr;
    if (!ReadFile(base + GARCHIVEFILE_EXTENSION, bin) || !ReadFile(base + POINTERSFILE_EXTENSION, ptr)) {
        std::fprintf(stderr, "archinfo: cannot read %s.bin and %s.ptr\n", base.c_str(), base.c_str());
        return 2;
    }
    // Both headers are read straight from the raw bytes, so their full length has to be there
    // first.
    if (bin.size() < NOX::kArchiveHeaderSize || ptr.size() < NOX::kArchiveHeaderSize) {
        std::printf("a header is cut short\n");
        return 1;
    }
    NOX::SArchiveFileHeader image;
    image.Read(bin.data());
    NOX::SPointerFileHeader pointers;
    pointers.Read(ptr.data());
    std::printf("image:   class 0x%08X  version %u.%u  %u bytes\n", image.classId, image.version, image.versionHigh,
                image.imageSize);
    std::printf("pointer: class 0x%08X  version %u.%u  %u pointers, %u objects, %u managed blocks\n",
                pointers.classId, pointers.version, pointers.versionHigh, pointers.pointerCount, pointers.vclassCount,
                pointers.lockableCount);
    // Wrong versions or differing classes are counted but do not stop the run, so the tables are
    // still checked and reported.
    if (image.version != NOX::kArchiveImageVersion || image.versionHigh != 0) Problem("image version", image.version);
    if (pointers.version != NOX::kArchivePointerFileVersion || pointers.versionHigh != 0) {
        Problem("pointer file version", pointers.version);
    }
    if (image.classId != pointers.classId) Problem("the two files name different archive classes", pointers.classId);
    // The checks below read the image at any offset under imageSize, so a shorter file has to end
    // the run here. The sum is made in 64 bits so that a huge imageSize cannot wrap round; bytes
    // beyond the stated size are accepted.
    if (bin.size() < NOX::kArchiveHeaderSize + static_cast<unsigned long long>(image.imageSize)) {
        Problem("image shorter than its header says", bin.size() - NOX::kArchiveHeaderSize);
        return 1;
    }
    // The table loops move through ptr by the header's counts alone, with no bound of their own,
    // so this test must come before them.
    if (ptr.size() < pointers.FileSize()) {
        Problem("tables shorter than their counts", ptr.size());
        return 1;
    }
    const unsigned char* data = bin.data() + NOX::kArchiveHeaderSize;
    // One cursor runs through all three tables, which follow each other without a gap: 4 bytes per
    // pointer, 4 per object, 8 per managed block. Each loop steps it in its header, so that
    // "continue" still moves to the next entry.
    const unsigned char* entry = ptr.data() + NOX::kArchiveHeaderSize;
    const unsigned long long size = image.imageSize;
    std::map<unsigned long long, char> words;  // offset -> 'p' pointer or 'v' object
    for (unsigned i = 0; i < pointers.pointerCount; ++i, entry += 4) {
        unsigned long long offset = Host::LoadLE32(entry);
        // The whole word must fit, not just its first byte. With an 8-byte word and a 64-byte
        // image, offset 56 is the last one accepted. This has to pass before the word is read.
        if (offset % NOX::kArchivePointerWord || offset + NOX::kArchivePointerWord > size) {
            Problem("pointer entry outside the image or misaligned", offset);
            continue;
        }
        // A repeated offset is reported, but its word is still checked below.
        if (!words.emplace(offset, 'p').second) Problem("pointer word named twice", offset);
        // The word in the image holds an offset from the image's start, not an address, so it must
        // be less than the size.
        if (Host::LoadLE64(data + offset) >= size) Problem("pointer naming a place outside the image", offset);
    }
    std::map<unsigned, unsigned> classes;
    for (unsigned i = 0; i < pointers.vclassCount; ++i, entry += 4) {
        unsigned long long offset = Host::LoadLE32(entry);
        if (offset % NOX::kArchivePointerWord || offset + NOX::kArchivePointerWord > size) {
            Problem("object entry outside the image or misaligned", offset);
            continue;
        }
        // The map is shared with the pointer loop, so this finds a word listed twice here as well
        // as one already listed as a pointer.
        if (!words.emplace(offset, 'v').second) Problem("object word also named by another entry", offset);
        unsigned long long id = Host::LoadLE64(data + offset);
        // A class id has 32 bits but sits in a 64-bit word; with any high bit set the object is
        // left out of the class counts.
        if (id > 0xFFFFFFFFull) {
            Problem("object word wider than a class id", offset);
            continue;
        }
        ++classes[static_cast<unsigned>(id)];
    }
    unsigned long long managed = 0;
    for (unsigned i = 0; i < pointers.lockableCount; ++i, entry += 8) {
        unsigned long long offset = Host::LoadLE32(entry), bytes = Host::LoadLE32(entry + 4);
        // A block may end exactly at the image's end. Offset and length are 32-bit values added in
        // 64 bits, so the sum cannot wrap.
        if (offset + bytes > size) Problem("managed block past the image", offset);
        managed += bytes;
    }
    // An image under 8 bytes has no full first word to read, so 0 is printed for it.
    std::printf("root slot 0 -> %llu\n", size >= 8 ? static_cast<unsigned long long>(Host::LoadLE64(data)) : 0ull);
    std::printf("managed bytes: %llu\n", managed);
    for (const auto& c : classes) std::printf("class 0x%08X: %u object(s)\n", c.first, c.second);
    // With no problems the format is "ok", which has no place for the count; printf ignores the
    // spare argument.
    std::printf(problems ? "%d problem(s)\n" : "ok\n", problems);
    return problems ? 1 : 0;
}
