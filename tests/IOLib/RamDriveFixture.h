// The game file layer with its real RAM drive over a counting in-memory file system:
// plain files only (no archive layer), default lookup order 3. The external-memory heap
// must be back where it started once the layer is freed.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/CExtMemAllocatorBase.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CFileWrapper.h"
#include "IOLib/CPakWriter.h"
#include "IOLib/CQW_RamDrive.h"
#include "IOLib/CQW_RamDriveFile.h"
#include "tests/IOLib/CountingAsyncFileSystem.h"

namespace IOLibTest {

// Bytes that differ from position to position (and from seed to seed).
inline std::string Pattern(size_t size, unsigned seed) {
    std::string s(size, '\0');
    unsigned x = seed * 2654435761u + 1u;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = static_cast<char>(x >> 16);
    }
    return s;
}

inline std::string Pak(const std::vector<std::pair<std::string, std::string>>& members) {
    CPakWriter writer;
    for (const auto& m : members) EXPECT_TRUE(writer.AddFile(m.first, std::vector<uint8_t>(m.second.begin(), m.second.end())));
    const std::vector<uint8_t> bytes = writer.Build();
    return std::string(bytes.begin(), bytes.end());
}

class RamDriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        NOX::CExtMemAllocatorBase::Init();
        m_freeAtStart = MEMGetTotalFreeSizeForExpHeap(NOX::CExtMemAllocatorBase::s_ExtMemHandle);
        m_archives = CEnFile::GetMixerArchives();
        CEnFile::SetMixerArchives(nullptr);
        CEnFile::SetRamDriveFactory(nullptr);
        CEnFile::AllocStaticResources();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        CFileWrapper::SetDefaultFileSystem(&fs);
        drive = CQW_RamDrive::GetInstance();
        ASSERT_NE(drive, nullptr);
    }
    void TearDown() override {
        CEnFile::FreeStaticResources();
        CFileWrapper::SetDefaultFileSystem(nullptr);
        CEnFile::SetMixerArchives(m_archives);
        EXPECT_EQ(MEMGetTotalFreeSizeForExpHeap(NOX::CExtMemAllocatorBase::s_ExtMemHandle), m_freeAtStart)
            << "file data left in the external-memory heap";
    }

    // The bytes the drive holds under name ("" when none).
    std::string Held(const char* name) {
        const void* data = nullptr;
        int size = -1;
        if (!drive->FindFileData(name, &data, &size)) return "";
        return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
    }
    int References(const char* name) {
        CQW_RamDriveFile* f = drive->FindFile(name);
        return f ? f->GetReferences() : 0;
    }
    // Names of the loaded files, in the drive's order.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (CQW_RamDriveFile* f = drive->GetFirstFile(); f; f = f->GetNext()) names.push_back(f->GetName());
        return names;
    }
    // Reads name through a game file object the way every caller does.
    std::string ReadThroughGameFile(const char* name) {
        CEnFile file;
        if (!file.Open(name, "rb")) return "<not found>";
        std::string text(static_cast<size_t>(file.GetSize()), '\0');
        if (!text.empty()) text.resize(static_cast<size_t>(file.Read(&text[0], 1, static_cast<int>(text.size()))));
        return text;
    }

    CountingAsyncFileSystem fs;
    CQW_RamDrive* drive = nullptr;

private:
    u32 m_freeAtStart = 0;
    IMixerArchives* m_archives = nullptr;
};

}  // namespace IOLibTest
