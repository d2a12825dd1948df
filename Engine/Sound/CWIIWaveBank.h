// The console's wave bank: a sound table (".spt") and its samples (".spd") of one base
// name, both read whole into the external-memory heap, and one wave per table entry
// (docs/formats/sound.md). The waves play from the bank's samples, which the bank frees
// only when it is destroyed: it must outlive every voice playing one of its waves.
//
// Read only: nothing is added, saved or closed.
#pragma once
#include "Core/TManager.h"
#include "Engine/Sound/CWIIWave.h"
#include "Engine/Sound/IWaveBank.h"

namespace NOX {

class CWIIWaveBank : public IWaveBank, public TManager<CWIIWave> {
public:
    CWIIWaveBank();
    ~CWIIWaveBank() override;

    // Reads <name without extension>.spt and .spd; 0 when either is missing or cannot be
    // read whole, when the heap has no room, or when the table does not check out against
    // the samples (nothing is kept then). A bank opens once. flag is not used.
    int Open(const GString& name, bool flag) override;
    int Save(const GString&) override { return 0; }
    int Close() override { return 1; }
    int AddWave(const GString&, const GString&) override { return 0; }
    int AddWave(const GString&, IWave*) override { return 0; }
    // The first wave of exactly that name (case counts), or null.
    IWave* GetWave(const GString& name) override;
    // Wave i (entry i of the table), or null.
    IWave* GetWave(int index) override;
    int GetNumWaves() const override { return static_cast<int>(GetSize()); }

    CWIIWaveBank(const CWIIWaveBank&) = delete;
    CWIIWaveBank& operator=(const CWIIWaveBank&) = delete;

private:
    void FreeFiles();

    SPSoundTable* m_pSoundTable;
    u8* m_pSampleData;
};

}  // namespace NOX
