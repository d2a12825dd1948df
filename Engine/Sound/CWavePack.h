// A wave pack: the XML list of the waves of one wave bank, in the bank's order, with the
// name, category, gain, positional flag and channel count of each; the sound library of
// the audio manager builds its templates from it. The pack "Sfx\Engine.xml" goes with the
// bank "Sfx\Engine.spt" and "Sfx\Engine.spd" (docs/formats/sound.md).
//
// The XML is read through the game's XML layer (NOX::GetXmlReader).
#pragma once
#include "Engine/Sound/SWaveInfo.h"

namespace NOX {
class CWIIWaveBank;
class IXmlReader;
}

class CWavePack {
public:
    struct SWave : SWaveInfo {
        SWave* next = nullptr;
    };

    CWavePack();
    // Frees the records and the bank: every sound playing one of its waves must be
    // terminated first.
    ~CWavePack();
    CWavePack(const CWavePack&) = delete;
    CWavePack& operator=(const CWavePack&) = delete;

    // Reads the pack and opens its bank, naming bank wave i after the pack's i-th wave;
    // 1 on success. 0 when the document is missing or unreadable, the bank cannot be
    // opened, or the pack lists more waves than the bank holds; nothing is kept then.
    // flag changes nothing. A pack loaded again lets go of what it held.
    int Load(const char* fileName, bool flag);
    // Empties the pack: records and bank go.
    void Unload();

    int GetWavesNumber() const { return m_iWavesNumber; }
    // The i-th wave in file order, or null past the last.
    SWave* GetWave(int index) const;
    bool IsLoaded() const { return m_bLoaded != 0; }
    const char* GetName() const { return m_szName; }
    NOX::CWIIWaveBank* GetWaveBank() const { return m_pWaveBank; }

private:
    static constexpr int kNameSize = 128;

    bool ReadWaves(NOX::IXmlReader& xml, const char* fileName, const NOX::GString& directory);
    bool NameBankWaves();
    void FillChannels(SWave& wave) const;

    s32 m_iWavesNumber;
    char m_szName[kNameSize];
    u8 m_bLoaded;
    SWave* m_pFirst;
    SWave* m_pLast;
    NOX::CWIIWaveBank* m_pWaveBank;
};
