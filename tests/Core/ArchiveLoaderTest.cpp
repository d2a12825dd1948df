// The in-place loader: result codes, checks of the pointer file against the image, and
// the protocol around the caller's load memory.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Core/CMemLocker.h"
#include "Core/GArchive.h"
#include "Platform/Host/ByteOrder.h"
#include "tests/Core/ArchiveGraphFixture.h"

using namespace ArchiveTest;

namespace {

// An archive's two files taken apart, to be changed and put back together.
struct RawArchive {
    std::string bin;  // header and image
    // The pointer file's header fields are kept apart from the tables, so a case can spoil one of
    // them and leave the rest valid. They start at these values and are not read from the file.
    u32 ptrClassId = NOX::GArchive::kClassId;
    u16 ptrVersion = 2;
    u16 ptrVersionHigh = 0;
    // Offsets into the image: pointers lists the words that hold a pointer, stored as an offset,
    // and vclasses the words that hold a class id.
    std::vector<u32> pointers, vclasses;
    // Start and size of each managed block.
    std::vector<std::pair<u32, u32>> lockables;

    // Expects a well-formed pair, as the fixture's writer produces. The counts at bytes 8, 12 and
    // 16 of the pointer file are taken as they are, and the three tables follow the 32-byte header
    // without gaps, so p simply runs on from one to the next.
    RawArchive(const std::string& image, const std::string& ptr) : bin(image) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(ptr.data());
        u32 np = Host::LoadLE32(p + 8), nv = Host::LoadLE32(p + 12), nl = Host::LoadLE32(p + 16);
        p += 32;
        for (u32 i = 0; i < np; ++i, p += 4) pointers.push_back(Host::LoadLE32(p));
        for (u32 i = 0; i < nv; ++i, p += 4) vclasses.push_back(Host::LoadLE32(p));
        for (u32 i = 0; i < nl; ++i, p += 8) lockables.push_back({Host::LoadLE32(p), Host::LoadLE32(p + 4)});
    }
    u32 ImageSize() const { return Host::LoadLE32(bin.data() + 8); }
    // Image offset 0 is byte 32 of the file, after the header.
    unsigned char* Image(u32 offset) { return reinterpret_cast<unsigned char*>(&bin[32 + offset]); }
    void SetImageWord(u32 offset, u64 value) { Host::StoreLE64(Image(offset), value); }
    // Builds the pointer file again, with counts taken from the vectors, so an entry added or
    // removed by a case keeps the header consistent. With 2 pointers, 1 class word and 1 managed
    // block the file has 32 + 4 * 3 + 8 = 52 bytes. Header bytes 20 to 31 stay zero.
    std::string Ptr() const {
        std::string out(32 + 4 * (pointers.size() + vclasses.size()) + 8 * lockables.size(), '\0');
        unsigned char* p = reinterpret_cast<unsigned char*>(&out[0]);
        Host::StoreLE32(p, ptrClassId);
        Host::StoreLE16(p + 4, ptrVersion);
        Host::StoreLE16(p + 6, ptrVersionHigh);
        Host::StoreLE32(p + 8, static_cast<u32>(pointers.size()));
        Host::StoreLE32(p + 12, static_cast<u32>(vclasses.size()));
        Host::StoreLE32(p + 16, static_cast<u32>(lockables.size()));
        p += 32;
        for (u32 v : pointers) Host::StoreLE32(p, v), p += 4;
        for (u32 v : vclasses) Host::StoreLE32(p, v), p += 4;
        for (auto& l : lockables) Host::StoreLE32(p, l.first), Host::StoreLE32(p + 4, l.second), p += 8;
        return out;
    }
};

// An archive that answers the resource archive's class id.
class OtherArchive : public NOX::GArchive {
public:
    // The loader has to compare a file's class with this virtual answer, so a file that a plain
    // archive accepts must be refused here.
    u32 GetClassId() const override { return 0xBABE6638u; }
};

class ArchiveLoader : public ArchiveGraphTest {
public:
    // An archive whose image is empty and whose tables are empty.
    void PutEmptyArchive(const char* name) {
        RawArchive raw(bin, ptr);
        // Keeps the header alone. The size field is then set to 0 to agree with it, or the file
        // would count as cut short.
        raw.bin.resize(32);
        Host::StoreLE32(&raw.bin[8], 0);
        // With no image, an entry in a table would name a place outside it.
        raw.pointers.clear();
        raw.vclasses.clear();
        raw.lockables.clear();
        fs.Put(std::string(name) + ".bin", raw.bin);
        fs.Put(std::string(name) + ".ptr", raw.Ptr());
    }
};

// One way to spoil a good archive, with the code StartLoad must answer. The text "<erase>" in
// place of a file's contents leaves that file out.
struct ErrorCase {
    const char* what;
    std::function<void(RawArchive&, std::string& ptrFile)> change;  // ptrFile, when set, replaces the built one
    int expected;
    // False for the cases refused over the image file itself, true for those refused over the
    // pointer file, which is judged after the image has been read.
    bool imageKept;  // the caller's memory holds the whole image as read, unpatched
    bool otherArchive = false;
};

TEST_F(ArchiveLoader, EveryRefusalHasItsCodeAndLeavesTheImageUntouchedAndUnlocked) {
    const u32 root = 0;  // offset of the root slot, a pointer word
    // The cases follow the order of loading, from the files and the image header to the pointer
    // file and its tables. Each spoils one thing in an otherwise valid pair. An entry at
    // ImageSize() - 4, for example, has 4 of its word's 8 bytes inside the image. The class word
    // wider than an id keeps a registered id in its low half, so a loader that cut it to 32 bits
    // would accept it.
    std::vector<ErrorCase> cases = {
        {"missing pointer file", [](RawArchive&, std::string& p) { p = "<erase>"; }, NOX::ARCHIVE_FILE_MISSING, true},
        {"missing image file", [](RawArchive& r, std::string&) { r.bin = "<erase>"; }, NOX::ARCHIVE_FILE_MISSING, false},
        {"image version 10", [](RawArchive& r, std::string&) { Host::StoreLE16(&r.bin[4], 10); },
         NOX::ARCHIVE_BAD_IMAGE_VERSION, false},
        {"image second version word", [](RawArchive& r, std::string&) { Host::StoreLE16(&r.bin[6], 1); },
         NOX::ARCHIVE_BAD_IMAGE_VERSION, false},
        {"image header cut short", [](RawArchive& r, std::string&) { r.bin.resize(20); }, NOX::ARCHIVE_BAD_IMAGE_VERSION,
         false},
        {"image of another archive class", [](RawArchive&, std::string&) {}, NOX::ARCHIVE_WRONG_CLASS, false, true},
        {"image shorter than its header says", [](RawArchive& r, std::string&) { r.bin.pop_back(); },
         NOX::ARCHIVE_CANNOT_HOLD_IMAGE, false},
        {"pointer file version 3", [](RawArchive& r, std::string&) { r.ptrVersion = 3; }, NOX::ARCHIVE_BAD_POINTER_FILE,
         true},
        {"pointer file second version word", [](RawArchive& r, std::string&) { r.ptrVersionHigh = 1; },
         NOX::ARCHIVE_BAD_POINTER_FILE, true},
        {"pointer file of another archive class", [](RawArchive& r, std::string&) { r.ptrClassId = 0xBABE6638u; },
         NOX::ARCHIVE_WRONG_CLASS, true},
        {"pointer file header cut short", [](RawArchive& r, std::string& p) { p = r.Ptr(), p.resize(30); },
         NOX::ARCHIVE_BAD_POINTER_FILE, true},
        {"tables shorter than their counts", [](RawArchive& r, std::string& p) { p = r.Ptr(), p.resize(p.size() - 2); },
         NOX::ARCHIVE_BAD_POINTER_FILE, true},
        {"more pointer entries than the image has words",
         [](RawArchive& r, std::string&) { r.pointers.resize(r.ImageSize() / 8 + 1, 0); }, NOX::ARCHIVE_BAD_POINTER_FILE,
         true},
        {"pointer entry overlapping the end",
         [](RawArchive& r, std::string&) { r.pointers[1] = r.ImageSize() - 4; }, NOX::ARCHIVE_BAD_POINTER_FILE, true},
        {"pointer entry at the end", [](RawArchive& r, std::string&) { r.pointers[1] = r.ImageSize(); },
         NOX::ARCHIVE_BAD_POINTER_FILE, true},
        {"pointer entry far past the end", [](RawArchive& r, std::string&) { r.pointers.back() = 0xFFFFFFF8u; },
         NOX::ARCHIVE_BAD_POINTER_FILE, true},
        {"misaligned pointer entry", [](RawArchive& r, std::string&) { r.pointers[1] += 4; },
         NOX::ARCHIVE_BAD_POINTER_FILE, true},
        {"pointer naming a place outside the image",
         [](RawArchive& r, std::string&) { r.SetImageWord(r.pointers.back(), r.ImageSize()); },
         NOX::ARCHIVE_BAD_POINTER_FILE, true},
        {"pointer entry listed twice", [](RawArchive& r, std::string&) { r.pointers.push_back(r.pointers[0]); },
         NOX::ARCHIVE_BAD_POINTER_FILE, true},
        {"class entry past the end", [](RawArchive& r, std::string&) { r.vclasses[0] = r.ImageSize() - 4; },
         NOX::ARCHIVE_BAD_POINTER_FILE, true},
        {"class entry on a pointer word", [root](RawArchive& r, std::string&) { r.vclasses.push_back(root); },
         NOX::ARCHIVE_BAD_POINTER_FILE, true},
        {"class id nobody registered", [](RawArchive& r, std::string&) { r.SetImageWord(r.vclasses[0], 0x0BADC1A5u); },
         NOX::ARCHIVE_WRONG_CLASS, true},
        {"class word wider than a class id",
         [](RawArchive& r, std::string&) { r.SetImageWord(r.vclasses[0], (1ull << 32) | kLeafId); },
         NOX::ARCHIVE_WRONG_CLASS, true},
        {"object running past the end of the image",
         [](RawArchive& r, std::string&) {
             // The last word of the image gets a registered id and a class entry. The id is valid
             // and the word itself fits, so the refusal has to come from the size of a Root, which
             // needs more than the 8 bytes left.
             u32 last = r.ImageSize() - 8;
             r.SetImageWord(last, kRootId);
             r.vclasses.push_back(last);
         },
         NOX::ARCHIVE_BAD_POINTER_FILE, true},
        {"managed block past the end", [](RawArchive& r, std::string&) { r.lockables[0].second = r.ImageSize(); },
         NOX::ARCHIVE_BAD_POINTER_FILE, true},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        RawArchive raw(bin, ptr);
        std::string ptrFile;
        c.change(raw, ptrFile);
        // Built after the change has run, so edits to the tables reach the file. A case that set
        // ptrFile itself keeps its own text.
        if (ptrFile.empty()) ptrFile = raw.Ptr();
        // Clears the previous case's pair, or a missing file would be found after all.
        fs.files.clear();
        if (raw.bin != "<erase>") fs.Put("host:case.bin", raw.bin);
        if (ptrFile != "<erase>") fs.Put("host:case.ptr", ptrFile);

        NOX::GLoadArchiveMemory memory;
        OtherArchive other;
        NOX::GArchive plain;
        NOX::GArchive& archive = c.otherArchive ? static_cast<NOX::GArchive&>(other) : plain;
        EXPECT_EQ(archive.StartLoad("host:case", memory), c.expected);
        // A refusal that comes before the image is read may leave no buffer to ask about.
        if (memory.begin()) {
            EXPECT_FALSE(NOX::IsMemoryLocked(memory.begin()));
        }
        EXPECT_TRUE(memory.GetManagedPointers().empty());
        // The archive must not keep a view of an image it refused.
        EXPECT_EQ(archive.GetMemory().size(), 0u);
        if (c.imageKept) {
            ASSERT_EQ(memory.size(), raw.ImageSize());
            // Compares with the image as the case left it, after the 32-byte header. An offset
            // turned into an address, or a class id replaced by a virtual table, would show here,
            // so the tables have to be checked in full before the first word is patched. The last
            // case spoils the managed blocks while its pointers and class words are all good.
            EXPECT_EQ(std::memcmp(memory.begin(), raw.bin.data() + 32, memory.size()), 0);
        }
    }
}

TEST_F(ArchiveLoader, AnEmptyImageWithNoBufferCannotBeHeld) {
    PutEmptyArchive("host:empty");
    NOX::GLoadArchiveMemory memory;
    NOX::GArchive archive;
    // Zero bytes ask for no allocation, so there is no address at which to place the image. The
    // next test loads the same files into memory that already has a buffer.
    EXPECT_EQ(archive.StartLoad("host:empty", memory), NOX::ARCHIVE_CANNOT_HOLD_IMAGE);
    EXPECT_EQ(memory.begin(), nullptr);
}

TEST_F(ArchiveLoader, AnEmptyImageInAReusedBufferLoadsAndLocksNothing) {
    PutEmptyArchive("host:empty");

    NOX::GLoadArchiveMemory memory;
    // Growing and then clearing leaves a size of 0 with the buffer still allocated, and 64 KB is
    // enough for the graph loaded below.
    memory.resize(64 * 1024);
    memory.clear();
    unsigned char* buffer = memory.begin();
    {
        // The inner scope ends this archive before the memory it loaded into is released.
        NOX::GArchive archive;
        ASSERT_EQ(archive.StartLoad("host:empty", memory), NOX::ARCHIVE_OK);
        archive.EndLoad();
    }
    // A range of zero bytes covers no address, not even its own start.
    EXPECT_FALSE(NOX::IsMemoryLocked(buffer));
    // Ends the first load but keeps the buffer, as the unchanged address below shows.
    memory.ReleaseMemory();
    // The same buffer takes the next image, which is locked like any other.
    NOX::GArchive archive;
    ASSERT_EQ(archive.StartLoad("host:graph", memory), NOX::ARCHIVE_OK);
    EXPECT_EQ(archive.GetData(), buffer);
    EXPECT_TRUE(NOX::IsMemoryLocked(buffer));
    archive.EndLoad();
}

TEST_F(ArchiveLoader, TheNameKeepsItsFolderAndBaseWhateverItsExtension) {
    // The dot in dir.v2 belongs to the folder and must not be taken for an extension. In the file
    // name just the last extension is replaced: graph.res.x leads to graph.res.bin and
    // graph.res.ptr, while graph and graph.bin both lead to graph.bin and graph.ptr.
    for (const char* name : {"host:dir.v2/graph", "host:dir.v2/graph.bin", "host:dir.v2/graph.res.x"}) {
        SCOPED_TRACE(name);
        // With one pair present at a time, a name worked out wrongly finds no file.
        fs.files.clear();
        fs.Put(std::string("host:dir.v2/graph") + (std::strstr(name, ".res") ? ".res.bin" : ".bin"), bin);
        fs.Put(std::string("host:dir.v2/graph") + (std::strstr(name, ".res") ? ".res.ptr" : ".ptr"), ptr);
        NOX::GLoadArchiveMemory memory;
        NOX::GArchive archive;
        EXPECT_EQ(archive.StartLoad(name, memory), NOX::ARCHIVE_OK);
        archive.EndLoad();
    }
}

TEST_F(ArchiveLoader, EmptyTablesGiveAnImageThatIsOnlyLocked) {
    RawArchive raw(bin, ptr);
    // Without entries there is nothing to patch. Pointer words keep their offsets and class words
    // their ids, so the image equals the file byte for byte and holds no usable objects. The test
    // therefore asks for no root.
    raw.pointers.clear();
    raw.vclasses.clear();
    raw.lockables.clear();
    fs.Put("host:bare.bin", raw.bin);
    fs.Put("host:bare.ptr", raw.Ptr());
    NOX::GLoadArchiveMemory memory;
    NOX::GArchive archive;
    ASSERT_EQ(archive.StartLoad("host:bare", memory), NOX::ARCHIVE_OK);
    EXPECT_TRUE(NOX::IsMemoryLocked(archive.GetData()));
    EXPECT_EQ(std::memcmp(archive.GetData(), raw.bin.data() + 32, raw.ImageSize()), 0);
    EXPECT_TRUE(memory.GetManagedPointers().empty());
    archive.EndLoad();
}

TEST_F(ArchiveLoader, AClassWordOfZeroIsLeftAlone) {
    RawArchive raw(bin, ptr);
    u32 word = raw.vclasses[0];
    // The class entry stays in the table and only its word becomes zero. Zero is passed over,
    // whereas another id that nobody registered ends the load with ARCHIVE_WRONG_CLASS.
    raw.SetImageWord(word, 0);
    fs.Put("host:zero.bin", raw.bin);
    fs.Put("host:zero.ptr", raw.Ptr());
    NOX::GLoadArchiveMemory memory;
    NOX::GArchive archive;
    ASSERT_EQ(archive.StartLoad("host:zero", memory), NOX::ARCHIVE_OK);
    u64 value;
    std::memcpy(&value, archive.GetData() + word, 8);
    EXPECT_EQ(value, 0u);
    archive.EndLoad();
}

TEST_F(ArchiveLoader, AMemoryStillHoldingALoadedImageIsRefused) {
    NOX::GLoadArchiveMemory memory;
    NOX::GArchive first;
    ASSERT_EQ(first.StartLoad("host:graph", memory), NOX::ARCHIVE_OK);
    // EndLoad finishes the archive's part, but the memory goes on holding the image, locked, until
    // ReleaseMemory. A second load into it would overwrite objects that may still be in use.
    first.EndLoad();
    unsigned char* image = memory.begin();
    // A copy of the image after patching, so the comparison below also notices a refused load that
    // read the file into the buffer again.
    std::string before(reinterpret_cast<const char*>(image), memory.size());

    NOX::GArchive second;
    EXPECT_EQ(second.StartLoad("host:graph", memory), NOX::ARCHIVE_CANNOT_HOLD_IMAGE);
    EXPECT_EQ(memory.begin(), image);
    EXPECT_TRUE(NOX::IsMemoryLocked(image));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image), memory.size()), before);
}

TEST_F(ArchiveLoader, LoadOfTheArchiveItselfIsRefused) {
    NOX::GArchive archive;
    // Loading needs memory supplied by the caller, as StartLoad takes it; this call has none to
    // give.
    EXPECT_EQ(archive.Load("host:graph"), -1);
    // Written archives carry this id in their headers, so a different value would make them fail
    // with ARCHIVE_WRONG_CLASS.
    EXPECT_EQ(archive.GetClassId(), 0x528F3BA7u);
}

}  // namespace
