/*
 * Chooses and plays a button's transition sounds: GetSoundSlot maps a state change to a slot, and
 * Play starts that slot's sound and counts the choice.
 */
#include "QuibPlayer/Navigation/CQW_ZButtonSound.h"

#include "Core/NoxNew.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Sound/CQW_ZSound.h"
#include "QuibPlayer/Sound/CQW_ZSoundInfo.h"

CQW_ZButtonSound::~CQW_ZButtonSound() {
    // Only the sound information is owned; the sound characters are left alone.
    for (SSlot& s : m_asSlots) NOX::NoxDelete(s.poInfo, NOX::gmem, __FILE__, __LINE__, __func__);
}

int CQW_ZButtonSound::GetSoundSlot(int state, int previous, const CQW_ZNavigationMng* navigation) const {
    int slot = -1;
    if (state == eBUTTON_NORMAL && previous == eBUTTON_FOCUSED) {
        slot = 0;
    } else if (state == eBUTTON_FOCUSED && previous == eBUTTON_NORMAL) {
        // A movie's first focus comes by itself and is silent.
        if (navigation && navigation->IsFocusSeen()) slot = 1;
    } else if (state == eBUTTON_PRESSED && (previous == eBUTTON_NORMAL || previous == eBUTTON_FOCUSED)) {
        slot = 2;
    } else if (state == eBUTTON_FOCUSED && previous == eBUTTON_PRESSED) {
        slot = 3;
    }
    // Changes without a slot, such as pressed to normal, arrive here as -1, so the range test must
    // come before the array is indexed.
    return slot >= 0 && m_asSlots[slot].usSoundId != 0 ? slot : -1;
}

void CQW_ZButtonSound::Play(int slot) {
    if (slot < 0 || slot > 3) return;
    m_iLastPlayed = slot;
    ++m_uiPlays;
    // A null or non-sound character casts to null and plays nothing.
    if (CQW_ZSound* sound = dynamic_cast<CQW_ZSound*>(m_asSlots[slot].poSound)) sound->Play(m_asSlots[slot].poInfo, false);
}
