// A button's four sounds (DefineButtonSound): slot 0 when it goes from focused to
// normal, 1 from normal to focused (not for a movie's first, automatic focus), 2 to
// pressed, 3 from pressed to focused.
#pragma once
#include "Platform/Types.h"

class CQW_ZButton;
class CQW_ZCharacter;
class CQW_ZCharacterMng;
class CQW_ZNavigationMng;
struct CQW_ZSoundInfo;

class CQW_ZButtonSound {
public:
    struct SSlot {
        u16 usSoundId = 0;
        CQW_ZCharacter* poSound = nullptr;  // the sound character, null when none yet
        CQW_ZSoundInfo* poInfo = nullptr;   // owned
    };

    CQW_ZButtonSound(u16 buttonId, CQW_ZButton* button, CQW_ZCharacterMng* characters)
        : m_usButtonId(buttonId), m_poButton(button), m_poCharacters(characters) {}
    ~CQW_ZButtonSound();

    // The slot of the change from previous to state, or -1; navigation (may be null)
    // says whether a focus has been seen. A slot without a sound gives -1.
    int GetSoundSlot(int state, int previous, const CQW_ZNavigationMng* navigation) const;
    const SSlot* GetSoundInformation(int state, int previous, const CQW_ZNavigationMng* navigation) const {
        const int slot = GetSoundSlot(state, previous, navigation);
        return slot < 0 ? nullptr : &m_asSlots[slot];
    }
    // Plays the slot's sound character with the slot's information (the slot keeps it);
    // the choice is counted even when the slot has no sound character.
    void Play(int slot);
    int GetLastPlayed() const { return m_iLastPlayed; }
    u32 GetPlays() const { return m_uiPlays; }

    u16 m_usButtonId;
    CQW_ZButton* m_poButton;
    CQW_ZCharacterMng* m_poCharacters;
    SSlot m_asSlots[4];

    CQW_ZButtonSound(const CQW_ZButtonSound&) = delete;
    CQW_ZButtonSound& operator=(const CQW_ZButtonSound&) = delete;

private:
    int m_iLastPlayed = -1;
    u32 m_uiPlays = 0;
};
