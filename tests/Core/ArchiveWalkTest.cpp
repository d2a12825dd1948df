// The walk's cursor arithmetic: alignment, fixed steps, null pointers, slots beyond the
// count, padding and overrun at the end of an object, and the frame-less top level.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/GArchive.h"
#include "Core/GMatrix.h"
#include "tests/Core/ArchiveTestTypes.h"

using namespace ArchiveTest;

namespace {

constexpr u32 kStepProbeId = 0xA5C12001u;
constexpr u32 kOverrunId = 0xA5C12002u;
constexpr u32 kFlagsId = 0xA5C12003u;

// Records what each step of its walk returned while loading.
class StepProbe : public NOX::Object {
public:
    unsigned char m_cFlag = 1;            // right after the object record
    int m_iAfter = 2;                     // three bytes of padding in front
    double m_dWide = 3.0;                 // four bytes of padding in front
    int m_iLast = 4;
    Leaf* m_pNone = nullptr;              // four bytes of padding in front
    NOX::GMatrix* m_pMatrices = nullptr;  // three slots, none live
    u32 m_uiCount = 0;                    // not walked: the end pads over them
    u32 m_uiCapacity = 3;

    static inline std::vector<unsigned int> steps;
    static inline std::vector<u32> cursors;  // cursor minus the object's start

    unsigned int GetClassId() const override { return kStepProbeId; }
    unsigned int Serialize(NOX::GArchive& ar) override {
        unsigned int start = NOX::SERIALIZE_START(ar, this);
        std::vector<unsigned int> s;
        unsigned int total = Object::Serialize(ar);
        s.push_back(total);
        s.push_back(ar >> m_cFlag);
        s.push_back(ar >> m_iAfter);
        s.push_back(ar.DeserializeMemory(m_dWide, 1));
        s.push_back(ar >> m_iLast);
        s.push_back(ar >> m_pNone);
        u32 before = ar.GetReadPosition();
        s.push_back(ar.DeserializeClassArray(m_pMatrices, m_uiCount, m_uiCapacity, sizeof(NOX::GMatrix), 16));
        u32 matricesMoved = ar.GetReadPosition() - before;
        s.push_back(ar.AlignReadingPosition(m_cFlag));  // behind the cursor: nothing moves
        for (size_t i = 1; i < s.size(); ++i) total += s[i];
        u32 beforeEnd = ar.GetReadPosition() - start;
        unsigned int end = NOX::SERIALIZE_END(ar, total, start, this);
        if (ar.IsReading()) {
            steps = s;
            steps.push_back(end);
            cursors = {matricesMoved, beforeEnd, ar.GetReadPosition() - start};
        }
        return end;
    }
};
static_assert(sizeof(StepProbe) == 64, "the expected steps below assume this layout");

// Its walk runs far past its own size.
class Overrun : public NOX::Object {
public:
    int m_iValue = 0;
    static inline u32 endOffset = 0;
    unsigned int GetClassId() const override { return kOverrunId; }
    unsigned int Serialize(NOX::GArchive& ar) override {
        unsigned int start = NOX::SERIALIZE_START(ar, this);
        unsigned int total = Object::Serialize(ar);
        total += ar.DeserializeMemory(m_iValue, 10);
        unsigned int end = NOX::SERIALIZE_END(ar, total, start, this);
        if (ar.IsReading()) endOffset = ar.GetReadPosition() - start;
        return end;
    }
};

// Two bools, the second walked after the first.
class Flags : public NOX::Object {
public:
    bool m_bFirst = false;
    bool m_bSecond = true;
    unsigned int GetClassId() const override { return kFlagsId; }
    unsigned int Serialize(NOX::GArchive& ar) override {
        unsigned int start = NOX::SERIALIZE_START(ar, this);
        unsigned int total = Object::Serialize(ar);
        total += ar >> m_bFirst;
        total += ar >> m_bSecond;
        return NOX::SERIALIZE_END(ar, total, start, this);
    }
};

// The byte a bool's storage holds, read without taking it as a bool.
unsigned char StoredByte(const bool& b) {
    unsigned char byte;
    std::memcpy(&byte, &b, 1);
    return byte;
}

class ArchiveWalk : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTypes();
        NOX::CSerializationRegistry* registry = NOX::TSingleton<NOX::CSerializationRegistry>::GetInstance();
        registry->Register<StepProbe>(kStepProbeId);
        registry->Register<Overrun>(kOverrunId);
        registry->Register<Flags>(kFlagsId);
    }
    TestSupport::MemoryFileSystem fs;
};

TEST_F(ArchiveWalk, StepsAlignToTheirFieldAndTheEndPadsToTheClassSize) {
    StepProbe* live = NOX_NEW StepProbe;
    live->m_pMatrices = static_cast<NOX::GMatrix*>(operator new(3 * sizeof(NOX::GMatrix)));
    ASSERT_EQ(WriteArchive("host:probe", live), NOX::ARCHIVE_OK);
    operator delete(live->m_pMatrices);
    live->m_pMatrices = nullptr;
    NOX::Release(live);

    NOX::GLoadArchiveMemory memory;
    NOX::GArchive archive;
    StepProbe* probe = LoadRoot<StepProbe>(archive, "host:probe", memory);
    ASSERT_NE(probe, nullptr) << archive.GetCorruptionReason();
    // Object record 12; flag 1; int after 3 bytes of padding 7; double after 4 bytes 12;
    // int 4; null pointer after 4 bytes 12; the matrix block 8 (a pointer word); the
    // field behind the cursor 0; the end pads the 56 walked bytes to 64.
    EXPECT_EQ(StepProbe::steps, (std::vector<unsigned int>{12, 1, 7, 12, 4, 12, 8, 0, 64}));
    EXPECT_EQ(StepProbe::cursors, (std::vector<u32>{8, 56, 64}));
    EXPECT_NE(probe->m_pMatrices, nullptr);  // the block is there, its slots were not visited
    EXPECT_EQ(probe->m_pNone, nullptr);
    archive.EndLoad();
}

TEST_F(ArchiveWalk, AnOverrunIsTakenBackAtTheEnd) {
    Overrun* live = NOX_NEW Overrun;
    ASSERT_EQ(WriteArchive("host:overrun", live), NOX::ARCHIVE_OK);
    NOX::Release(live);
    NOX::GLoadArchiveMemory memory;
    NOX::GArchive archive;
    ASSERT_NE(LoadRoot<Overrun>(archive, "host:overrun", memory), nullptr);
    EXPECT_EQ(Overrun::endOffset, sizeof(Overrun));
    archive.EndLoad();
}

TEST_F(ArchiveWalk, AtTheTopLevelEveryAddressIsAtTheCursor) {
    NOX::GArchive archive;  // nothing loaded: no frame, no image
    archive.SetReadPosition(100);
    int anywhere = 0;
    EXPECT_EQ(archive.AlignReadingPosition(anywhere), 0u);
    EXPECT_EQ(archive >> anywhere, 4u);
    EXPECT_EQ(archive.GetReadPosition(), 104u);
    Leaf* none = nullptr;
    EXPECT_EQ(archive.DeserializeClassArray(none, 1, 1, sizeof(Leaf), alignof(Leaf)), NOX::kArchivePointerWord);
    EXPECT_EQ(archive.GetReadPosition(), 104u + NOX::kArchivePointerWord);
    EXPECT_FALSE(archive.IsCorrupt());
}

TEST_F(ArchiveWalk, TheEndOfAnObjectPadsForwardAndBackModuloTheWordSize) {
    NOX::GArchive archive;
    const Leaf* leaf = nullptr;
    struct Row {
        u32 start;
        unsigned int total;
    } rows[] = {{0, 12}, {40, 0}, {40, sizeof(Leaf)}, {40, sizeof(Leaf) + 24}};
    for (const Row& row : rows) {
        archive.SetReadPosition(row.start + row.total);
        unsigned int total = row.total;
        EXPECT_EQ(NOX::SERIALIZE_END(archive, total, row.start, leaf), sizeof(Leaf));
        EXPECT_EQ(total, sizeof(Leaf));
        EXPECT_EQ(archive.GetReadPosition(), row.start + sizeof(Leaf));
    }
}

// A damaged image may hold any byte where a bool was written; loading stores back the
// bool it means (nonzero: true), so no later use reads a byte that is no bool.
TEST_F(ArchiveWalk, ABoolLoadsAsFalseOrTrueWhateverByteTheImageHolds) {
    Flags* live = NOX_NEW Flags;
    ASSERT_EQ(WriteArchive("host:flags", live), NOX::ARCHIVE_OK);
    NOX::Release(live);
    u32 first = 0, second = 0;
    {
        NOX::GLoadArchiveMemory memory;
        NOX::GArchive archive;
        Flags* flags = LoadRoot<Flags>(archive, "host:flags", memory);
        ASSERT_NE(flags, nullptr) << archive.GetCorruptionReason();
        first = static_cast<u32>(reinterpret_cast<unsigned char*>(&flags->m_bFirst) - archive.GetData());
        second = static_cast<u32>(reinterpret_cast<unsigned char*>(&flags->m_bSecond) - archive.GetData());
        archive.EndLoad();
    }
    const std::string clean = fs.Get("host:flags.bin");
    constexpr u32 kImageStart = 32;  // the image follows the file's header
    ASSERT_EQ(clean[kImageStart + first], 0);
    ASSERT_EQ(clean[kImageStart + second], 1);
    const unsigned char stored[] = {0x00, 0x01, 0x02, 0x2C, 0x80, 0xFF};
    for (unsigned char byte : stored) {
        SCOPED_TRACE(static_cast<int>(byte));
        std::string bin = clean;
        bin[kImageStart + first] = static_cast<char>(byte);
        bin[kImageStart + second] = static_cast<char>(byte);
        fs.Put("host:flags.bin", bin);
        NOX::GLoadArchiveMemory memory;
        NOX::GArchive archive;
        Flags* flags = LoadRoot<Flags>(archive, "host:flags", memory);
        ASSERT_NE(flags, nullptr) << archive.GetCorruptionReason();
        const unsigned char expected = byte != 0 ? 1 : 0;
        EXPECT_EQ(StoredByte(flags->m_bFirst), expected);
        EXPECT_EQ(StoredByte(flags->m_bSecond), expected);
        EXPECT_EQ(flags->m_bFirst, byte != 0);
        EXPECT_EQ(flags->m_bSecond, byte != 0);
        archive.EndLoad();
    }
}

}  // namespace
