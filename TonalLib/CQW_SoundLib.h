// A sound library: one wave pack (owned) with one template per wave, in the pack's order.
// The audio manager makes libraries, shares them by file name and destroys them.
#pragma once
#include <cstdint>

class CWavePack;
class CQW_SoundTemplate;

class CQW_SoundLib {
public:
    // index: the library's slot in the audio manager. The pack is new and empty.
    explicit CQW_SoundLib(int32_t index);
    // Templates (with their instances) first, then the pack and its bank.
    ~CQW_SoundLib();
    CQW_SoundLib(const CQW_SoundLib&) = delete;
    CQW_SoundLib& operator=(const CQW_SoundLib&) = delete;

    // One template per wave of the pack, appended in order.
    void BuildTemplates();
    // Deletes every template with its instances.
    void DestroyTemplates();
    int GetSoundsNumber() const;
    CQW_SoundTemplate* GetSoundTemplate(unsigned int index) const;
    // The first template whose wave name equals name in any letter case, or null.
    CQW_SoundTemplate* GetTemplateByName(const char* name) const;
    // The pack's file name, or null.
    const char* GetName() const;

    int32_t GetIndex() const { return m_iIndex; }
    CWavePack* GetWavePack() const { return m_pWavePack; }
    CQW_SoundTemplate* GetFirstTemplate() const { return m_pFirst; }

private:
    CQW_SoundTemplate* m_pFirst;
    int32_t m_iIndex;
    CWavePack* m_pWavePack;
};
