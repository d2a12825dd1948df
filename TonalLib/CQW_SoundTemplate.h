// One wave of a sound library as a source of instances: its wave record, category,
// attenuator and default priority, and the list of the instances it handed out. Every
// template takes its list from one shared pool (s_poSoundPool, made by the audio manager):
// at most kPoolLists templates hold instances and at most kPoolNodes instances exist at
// a time, with no allocation per list operation.
#pragma once
#include <cstdint>

#include "GenericLib/neMultiList.h"

struct SWaveInfo;
class CQW_Sound;

class CQW_SoundTemplate {
public:
    static constexpr int32_t kKind = 7;
    static constexpr unsigned int kPoolLists = 100;
    static constexpr unsigned int kPoolNodes = 2500;

    static neMultiListMng<CQW_Sound*>* s_poSoundPool;

    CQW_SoundTemplate();
    // Deletes every instance it listed and gives its list back to the pool.
    ~CQW_SoundTemplate();
    CQW_SoundTemplate(const CQW_SoundTemplate&) = delete;
    CQW_SoundTemplate& operator=(const CQW_SoundTemplate&) = delete;

    int32_t GetKind() const { return m_iKind; }
    // Takes the record; its attenuator and category become the template's (a category
    // outside the mixer's table is 0).
    void SetWave(SWaveInfo* wave);
    SWaveInfo* GetWave() const { return m_pWaveInfo; }
    // A new instance of the record's kind (2D or positional) playing the wave, listed in
    // the template; null when the pool has no room left for it (nothing is kept then).
    CQW_Sound* GetSoundInstance();
    // Lists an instance: 1, or 0 when the pool had no list or node left, unless
    // keepOnFailure, which reports success and leaves the instance unlisted.
    int AddSound(CQW_Sound* sound, bool keepOnFailure);
    // Unlists the instance (its node back to the pool) and deletes it.
    void DeleteSound(CQW_Sound* sound);
    // Deletes every listed instance.
    void DeleteAllSounds();
    // HoldForCategory on every listed instance.
    void HoldForCategory();
    const char* GetName() const;

    float GetPriority() const { return m_fPriority; }
    int32_t GetCategory() const { return m_iCategory; }
    float GetAttenuator() const { return m_fAttenuator; }
    unsigned int GetInstanceCount() const { return m_pList ? m_pList->GetCount() : 0; }

    CQW_SoundTemplate* m_pNext;
    CQW_SoundTemplate* m_pPrev;

private:
    int32_t m_iKind;
    float m_fPriority;
    int32_t m_iCategory;
    SWaveInfo* m_pWaveInfo;
    neMultiList<CQW_Sound*>* m_pList;
    float m_fAttenuator;
};
