#include "Engine/Sound/CWIIWaveBank.h"

#include "Core/CExtMemAllocatorBase.h"
#include "Core/FileApi.h"
#include "Core/NoxNew.h"

namespace NOX {

namespace {

// A whole file in a block of the external-memory heap (32-byte aligned, its size
// rounded up to 32 bytes); null when the file is missing, too large, cannot be read
// whole, or the heap has no room.
u8* ReadWhole(const GString& path, u32& bytes) {
    GFile* file = NOX::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    const u64 size = NOX::fsize(file);
    u8* block = nullptr;
    if (size > 0 && size <= 0xFFFFFFE0ull) {
        block = static_cast<u8*>(CExtMemAllocatorBase::Malloc(static_cast<unsigned long>(size), 32, __FILE__, __LINE__,
                                                              __func__));
    }
    if (block && NOX::fread(block, 1, static_cast<unsigned long>(size), file) != size) {
        CExtMemAllocatorBase::Free(block, __FILE__, __LINE__, __func__);
        block = nullptr;
    }
    NOX::fclose(file);
    bytes = static_cast<u32>(size);
    return block;
}

}  // namespace

CWIIWaveBank::CWIIWaveBank() : m_pSoundTable(nullptr), m_pSampleData(nullptr) {}

CWIIWaveBank::~CWIIWaveBank() {
    // The waves go first: none may outlive the samples its entry points into.
    RemoveAll();
    FreeFiles();
}

void CWIIWaveBank::FreeFiles() {
    CExtMemAllocatorBase::Free(m_pSoundTable, __FILE__, __LINE__, __func__);
    CExtMemAllocatorBase::Free(m_pSampleData, __FILE__, __LINE__, __func__);
    m_pSoundTable = nullptr;
    m_pSampleData = nullptr;
}

int CWIIWaveBank::Open(const GString& name, bool) {
    if (m_pSoundTable || GetSize() != 0) return 0;
    GString drive, directory, file, base, extension;
    name.FindDrivePathFilename(drive, directory, file);
    file.FindFilenameExtension(base, extension);
    const GString stem = drive + directory + base;

    u32 tableBytes = 0, sampleBytes = 0;
    m_pSoundTable = reinterpret_cast<SPSoundTable*>(ReadWhole(stem + ".spt", tableBytes));
    if (m_pSoundTable) m_pSampleData = ReadWhole(stem + ".spd", sampleBytes);
    // Checked against the bytes actually read: the table's own sizes are not trusted.
    if (!m_pSoundTable || !m_pSampleData ||
        !SPInitSoundTableEx(m_pSoundTable, tableBytes, m_pSampleData, sampleBytes)) {
        FreeFiles();
        return 0;
    }
    const u32 count = SPGetSoundCount(m_pSoundTable);
    for (u32 i = 0; i < count; ++i) {
        CWIIWave* wave = NOX_NEW CWIIWave;
        if (!wave) {
            RemoveAll();
            FreeFiles();
            return 0;
        }
        Add(wave);
        wave->OpenFromMemory(nullptr, 0, SPGetSoundEntry(m_pSoundTable, i), 1, nullptr);
        Release(wave);
    }
    return 1;
}

IWave* CWIIWaveBank::GetWave(const GString& name) {
    for (unsigned int i = 0; i < GetSize(); ++i) {
        CWIIWave* wave = GetAt(i);
        if (wave && wave->GetName() == name) return wave;
    }
    return nullptr;
}

IWave* CWIIWaveBank::GetWave(int index) {
    if (index < 0 || static_cast<unsigned int>(index) >= GetSize()) return nullptr;
    return GetAt(static_cast<unsigned int>(index));
}

}  // namespace NOX
