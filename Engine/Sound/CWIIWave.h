// The console's wave: a sample entry (format, rate, addresses and decoder state of one
// sound) and what it came from. A bank wave only names a place in its bank's loaded
// samples and is played from its entry. A file wave is a single sound file (a 96-byte
// header, then the samples, docs/formats/sound.md): opening it reads the header into the
// entry, with addresses counted from the first sample byte, and leaves the file at the
// samples for the sound that loads them (CWIISound::InitializeFromFile).
//
// Not registered by class id: banks and sounds make waves directly.
#pragma once
#include "Core/FileApi.h"
#include "Engine/Sound/IWave.h"

namespace NOX {

class CWIIWave : public IWave {
public:
    static constexpr u32 kClassId = 0x454D23BEu;
    static constexpr u32 kHeaderBytes = 96;  // of a single sound file

    CWIIWave();
    ~CWIIWave() override;
    unsigned int GetClassId() const override { return kClassId; }

    // With mode 1: opens the file (0 when it cannot be opened). When the given entry's
    // type is 0 the file is a single sound file: its header must pass the sound-table
    // library's checks (0 otherwise), fills the wave's entry, and the file is left at
    // the samples. Any other entry leaves the file at its start. 1 for other modes, which
    // open nothing.
    int Open(const char* name, const SPSoundEntry* entry, unsigned int mode, IAllocator* allocator) override;
    // A wave of a loaded bank: a copy of its entry, the samples between its loop start
    // and its end as the wave's memory. data, size and allocator are not used. 1 when the
    // mode is 1.
    int OpenFromMemory(unsigned char* data, unsigned int size, const SPSoundEntry* entry, unsigned int mode,
                       IAllocator* allocator) override;
    int Close() override;
    // A file wave reads up to its sample bytes from the file's position; a memory wave
    // copies from the start of its memory. 0 without a source or a destination.
    int Read(unsigned char* buffer, unsigned int size, unsigned int* read) override;
    // Waves are read only: 0.
    int Write(unsigned int size, unsigned char* buffer, unsigned int* written) override;
    // Bytes of samples of a file wave (the file's size less its header).
    unsigned int GetSize() const override { return m_uiDataSize; }
    // Back to the first sample byte (a file wave's byte 96); 0 without a source.
    int ResetFile() override;
    void SetName(const GString& name) override { m_sName = name; }
    const GString& GetName() const override { return m_sName; }

    SPSoundEntry& GetSampleEntry() { return m_oEntry; }
    const SPSoundEntry& GetSampleEntry() const { return m_oEntry; }
    bool IsInMemory() const { return m_bInMemory != 0; }

    CWIIWave(const CWIIWave&) = delete;
    CWIIWave& operator=(const CWIIWave&) = delete;

private:
    bool ReadHeader(u64 fileBytes);
    void FreeDecoderState();

    u32 m_uiDataSize;
    u32 m_uiMode;
    u8 m_bInMemory;
    const u8* m_pMemoryStart;
    const u8* m_pMemoryCursor;
    u32 m_uiMemorySize;
    GFile* m_pFile;
    GString m_sName;
    SPSoundEntry m_oEntry;
    SPAdpcmEntry* m_pOwnDecoderState;  // the state a file wave read, freed with the wave
};

}  // namespace NOX
