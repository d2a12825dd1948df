/*
 * Gives a sound its playback entry and sample bytes, from a file or from samples already in
 * memory. Open in mode 1 keeps a file handle and, for an entry of type 0, fills the wave's entry
 * from the file's header; OpenFromMemory copies an entry and works out the bytes it spans. Both
 * set m_bInMemory, which decides whether Read and ResetFile use the file or the memory pointers.
 */
#include "Engine/Sound/CWIIWave.h"

#include <cstring>

#include "Core/NoxNew.h"
#include "Platform/SP/SPAdpcmFile.h"

namespace NOX {

namespace {

// The host byte address of a sample address of the entry's format.
uintptr_t ByteAddress(const SPSoundEntry& entry, u64 address) {
    // ADPCM packs two nibbles to a byte, so address 4096 is byte 2048; as a 16-bit sample address
    // it is byte 8192.
    switch (entry.type) {
        case SP_TYPE_ADPCM_ONESHOT:
        case SP_TYPE_ADPCM_LOOPED: return static_cast<uintptr_t>(address / 2);
        case SP_TYPE_PCM16_ONESHOT:
        case SP_TYPE_PCM16_LOOPED: return static_cast<uintptr_t>(address * 2);
        default: return static_cast<uintptr_t>(address);
    }
}

}  // namespace

CWIIWave::CWIIWave()
    : m_uiDataSize(0),
      m_uiMode(0),
      m_bInMemory(0),
      m_pMemoryStart(nullptr),
      m_pMemoryCursor(nullptr),
      m_uiMemorySize(0),
      m_pFile(nullptr),
      m_oEntry(),
      m_pOwnDecoderState(nullptr) {}

CWIIWave::~CWIIWave() {
    CWIIWave::Close();
    FreeDecoderState();
}

void CWIIWave::FreeDecoderState() {
    // An entry copied by OpenFromMemory may point at a decoder state this wave does not own, so
    // only a pointer to its own state is cleared before the delete.
    if (m_oEntry.adpcm == m_pOwnDecoderState) m_oEntry.adpcm = nullptr;
    NOX_SAFE_DELETE(m_pOwnDecoderState);
}

int CWIIWave::Open(const char* name, const SPSoundEntry* entry, unsigned int mode, IAllocator*) {
    m_uiMode = mode;
    m_bInMemory = 0;
    if (mode != 1) return 1;
    if (!name) return 0;
    Close();  // a wave opened again lets go of its earlier file
    m_pFile = NOX::fopen(name, "rb");
    if (!m_pFile) return 0;
    if (entry && entry->type == 0) {
        const u64 fileBytes = NOX::fsize(m_pFile);
        if (!ReadHeader(fileBytes) || !ResetFile()) {
            Close();
            return 0;
        }
        // ReadHeader has refused files shorter than the header or above 32 bits, so nothing wraps
        // here: 1096 bytes give 1000.
        m_uiDataSize = static_cast<u32>(fileBytes - kHeaderBytes);
    }
    return 1;
}

bool CWIIWave::ReadHeader(u64 fileBytes) {
    u8 bytes[kHeaderBytes];
    // The sound-table library's checks: an ADPCM header whose addresses lie in the data
    // that follows it. A voice plays wherever the addresses point.
    SPFile::AdpcmHeader header;
    if (fileBytes > 0xFFFFFFFFull || NOX::fread(bytes, 1, kHeaderBytes, m_pFile) != kHeaderBytes ||
        !SPFile::ParseAdpcmHeader(bytes, static_cast<size_t>(fileBytes), header)) {
        return false;
    }
    // Reached only once the new header has passed, so a rejected file leaves the earlier entry and
    // its state intact.
    FreeDecoderState();
    m_pOwnDecoderState = NOX_NEW SPAdpcmEntry(header.state);
    if (!m_pOwnDecoderState) return false;
    m_oEntry.type = header.loopFlag == 1 ? SP_TYPE_ADPCM_LOOPED : SP_TYPE_ADPCM_ONESHOT;
    m_oEntry.sampleRate = header.sampleRate;
    m_oEntry.loopAddr = header.loopStart;
    m_oEntry.loopEndAddr = header.endAddr;
    m_oEntry.endAddr = header.endAddr;
    m_oEntry.currentAddr = header.currentAddr;
    m_oEntry.adpcm = m_pOwnDecoderState;
    return true;
}

int CWIIWave::OpenFromMemory(unsigned char*, unsigned int, const SPSoundEntry* entry, unsigned int mode, IAllocator*) {
    if (entry) m_oEntry = *entry;
    m_uiMode = mode;
    m_bInMemory = 1;
    // The entry's addresses are in sample units (nibbles, 16-bit samples or bytes): the
    // memory is the bytes they span.
    const uintptr_t start = ByteAddress(m_oEntry, m_oEntry.loopAddr);
    const uintptr_t end = ByteAddress(m_oEntry, m_oEntry.endAddr);
    m_pMemoryStart = reinterpret_cast<const u8*>(start);
    m_pMemoryCursor = m_pMemoryStart;
    // An end at or before the start gives 0 instead of wrapping to a huge size.
    m_uiMemorySize = end > start ? static_cast<u32>(end - start) : 0;
    return mode == 1 ? 1 : 0;
}

int CWIIWave::Close() {
    // The entry and decoder state outlast the file; the destructor frees the state separately.
    if (m_pFile && m_uiMode == 1) {
        NOX::fclose(m_pFile);
        m_pFile = nullptr;
    }
    return 1;
}

int CWIIWave::ResetFile() {
    if (m_bInMemory) {
        m_pMemoryCursor = m_pMemoryStart;
        return 1;
    }
    if (!m_pFile) return 0;
    if (m_uiMode == 1 && NOX::fseek(m_pFile, kHeaderBytes, GSEEK_SET) < 0) return 0;
    return 1;
}

int CWIIWave::Read(unsigned char* buffer, unsigned int size, unsigned int* read) {
    if (m_bInMemory) {
        if (!m_pMemoryCursor || !buffer || !read) return 0;
        // Reading does not move the cursor: with 100 bytes of memory, each request for 150 copies
        // the same 100.
        const u32 left = m_uiMemorySize - static_cast<u32>(m_pMemoryCursor - m_pMemoryStart);
        const u32 n = size < left ? size : left;
        std::memcpy(buffer, m_pMemoryCursor, n);
        *read = n;
        return 1;
    }
    if (!m_pFile || !buffer || !read) return 0;
    // This caps at the whole data size, not at what remains; near the end, fread's shorter count
    // is what the caller receives.
    const u32 n = size < m_uiDataSize ? size : m_uiDataSize;
    *read = NOX::fread(buffer, 1, n, m_pFile);
    return 1;
}

int CWIIWave::Write(unsigned int, unsigned char*, unsigned int*) { return 0; }

}  // namespace NOX
