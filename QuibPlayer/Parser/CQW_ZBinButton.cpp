/*
 * Builds button characters from the two button tags and later attaches sounds to them from a
 * third. DefineButton registers the button first, then reads its state records, then its actions:
 * plain lists for the first form, condition actions for the second. The action handler reads the
 * lists and the sound handler the sound settings, all moving one cursor, so each part must be read
 * in full before the next. DefineButtonSound finds the button by id, so its tag has to come after
 * the button's.
 */
#include "QuibPlayer/Parser/CQW_ZBinButton.h"

#include <algorithm>

#include "Core/NoxNew.h"
#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Navigation/CQW_ZButton.h"
#include "QuibPlayer/Navigation/CQW_ZButtonCondAction.h"
#include "QuibPlayer/Navigation/CQW_ZButtonSound.h"
#include "QuibPlayer/Parser/CQW_ZBinAction.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Parser/CQW_ZBinSound.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Sound/CQW_ZSoundInfo.h"
#include "QuibPlayer/Views/CQW_ZActionPlay.h"
#include "QuibPlayer/Views/CQW_ZActionStop.h"
#include "QuibPlayer/Views/CQW_ZActionStopSounds.h"

namespace {

constexpr u16 kDefineButton = 7, kDefineButtonSound = 17, kDefineButton2 = 34;

// Play, Stop and StopSounds of a button act on the main timeline.
void ToMainTimeline(CQW_ZAction* list) {
    for (CQW_ZAction* a = list; a; a = a->GetNext()) {
        if (dynamic_cast<CQW_ZActionPlay*>(a) || dynamic_cast<CQW_ZActionStop*>(a) ||
            dynamic_cast<CQW_ZActionStopSounds*>(a)) {
            // A null timeline stands for the main one. The other kinds of action keep the timeline
            // they were parsed on.
            a->SetTimeline(nullptr);
        }
    }
}

}  // namespace

int CQW_ZBinButton::Parse(const SQW_ZTagHeader* tag) {
    switch (tag->usCode) {
    case kDefineButton: DefineButton(tag, false); return 1;
    case kDefineButton2: DefineButton(tag, true); return 1;
    case kDefineButtonSound: DefineButtonSound(tag); return 1;
    default: return 0;
    }
}

CQW_ZButtonRecord* CQW_ZBinButton::ButtonRecord(const u8** cursor, u8 states, bool withCXForm) {
    // An id, a depth and a matrix take 28 bytes, with a colour transform 44. Checking first avoids
    // a record half filled with zeros; taking exactly what remains then empties the body without
    // marking an overrun.
    if (Remaining(*cursor) < 4 + 24 + (withCXForm ? 16u : 0u)) {
        Take(cursor, Remaining(*cursor));
        return nullptr;
    }
    CQW_ZButtonRecord* record = NOX_NEW CQW_ZButtonRecord;
    const u16 id = static_cast<u16>(ReadInt16(cursor));
    const u16 depth = static_cast<u16>(ReadInt16(cursor));
    NOX::GMatrix2D matrix;
    ReadMatrix(cursor, &matrix);
    CQW_ZCXForm cxform;
    if (withCXForm) ReadCXForm(cursor, &cxform);
    if (!record) return nullptr;
    record->usCharacterId = id;
    record->usDepth = depth;
    record->oMatrix = matrix;
    record->bHasCXForm = withCXForm ? 1 : 0;
    if (withCXForm) record->oCXForm = cxform;
    // Only the low four bits are states: 0x1F is kept as 0x0F. The caller tests the whole byte for
    // 0, so 0x10 does not end the list but gives a record with no states.
    record->uiStates = states & 0x0F;
    return record;
}

CQW_ZButtonCondAction* CQW_ZBinButton::ButtonCondAction(const u8** cursor, CQW_ZButton* button) {
    // The size and the two condition bytes take 4 bytes; a shorter rest is used up so that the
    // caller's loop ends.
    if (Remaining(*cursor) < 4) {
        Take(cursor, Remaining(*cursor));
        return nullptr;
    }
    ReadInt16(cursor);  // the record's size, not needed
    const u8 first = static_cast<u8>(ReadInt8(cursor));
    const u8 second = static_cast<u8>(ReadInt8(cursor));
    CQW_ZButtonCondAction* action = NOX_NEW CQW_ZButtonCondAction(button);
    CQW_ZAction* list = nullptr;
    // The list is read even when the action could not be allocated, which moves the cursor on to
    // the next one. The cast is unchecked: this handler slot must hold a CQW_ZBinAction.
    if (auto* reader = static_cast<CQW_ZBinAction*>(m_poParser->GetHandler(CQW_ZBinParser::eHANDLER_ACTION)))
        reader->ParseAction(cursor, &list);
    ToMainTimeline(list);
    if (!action) {
        // Release answers the next action, so the list is walked while it is given back.
        for (CQW_ZAction* a = list; a;) a = a->Release(m_poMovie);
        return nullptr;
    }
    // The highest bit goes to condition 0: first = 0x81 sets conditions 0 and 7.
    for (int bit = 0; bit < 8; ++bit) action->m_aucConditions[bit] = (first >> (7 - bit)) & 1;
    action->m_aucConditions[CQW_ZButtonCondAction::eOVER_DOWN_TO_IDLE] = second & 1;
    // The second byte holds one more condition in its low bit and the key above it: 0x1B gives
    // condition 1 and key 13.
    action->m_ucKey = static_cast<u8>(second >> 1);
    action->m_poActions = list;
    return action;
}

void CQW_ZBinButton::DefineButton(const SQW_ZTagHeader* tag, bool second) {
    CQW_ZCharacterMng* characters = m_poMovie ? m_poMovie->GetCharacterMng() : nullptr;
    if (!characters) return;
    const u8* cursor = tag->pBody;
    const u16 id = static_cast<u16>(ReadInt16(&cursor));
    if (id == 0 || characters->Exist(id)) return;
    CQW_ZButton* button = NOX_NEW CQW_ZButton(characters, id);
    // On failure Registered has already deleted the button, so nothing may touch it.
    if (!Registered(button, characters)) return;
    u16 actionOffset = 0;
    if (second) {
        button->SetTrackAsMenu((ReadInt8(&cursor) & 1) != 0);
        actionOffset = static_cast<u16>(ReadInt16(&cursor));
    }
    while (Remaining(cursor) > 0) {
        const u8 states = static_cast<u8>(ReadInt8(&cursor));
        // A zero state byte closes the record list, leaving the cursor on what follows it.
        if (states == 0) break;
        CQW_ZButtonRecord* record = ButtonRecord(&cursor, states, second);
        if (!record) break;
        button->AddRecord(record);
    }
    auto* reader = static_cast<CQW_ZBinAction*>(m_poParser->GetHandler(CQW_ZBinParser::eHANDLER_ACTION));
    if (!second) {
        // Lists follow each other until one begins with 0 (or the body ends).
        CQW_ZAction* list = nullptr;
        while (reader && Remaining(cursor) > 0 && *cursor != 0) reader->ParseAction(&cursor, &list);
        ToMainTimeline(list);
        for (CQW_ZAction* a = list; a;) {
            // The link is read before the action is handed over, so the walk does not depend on
            // what AddAction does to it.
            CQW_ZAction* next = a->GetNext();
            button->AddAction(a);
            a = next;
        }
        return;
    }
    // Only zero or not matters here: 0 means no condition actions, and otherwise reading goes on
    // from where the records stopped.
    if (actionOffset == 0) return;
    while (Remaining(cursor) > 0) {
        const u32 before = Remaining(cursor);
        CQW_ZButtonCondAction* action = ButtonCondAction(&cursor, button);
        if (action) button->AddCondAction(action);
        // A pass that used no bytes would repeat without end, so it leaves the loop.
        if (Remaining(cursor) >= before) break;
    }
}

void CQW_ZBinButton::DefineButtonSound(const SQW_ZTagHeader* tag) {
    CQW_ZCharacterMng* characters = m_poMovie ? m_poMovie->GetCharacterMng() : nullptr;
    if (!characters) return;
    const u8* cursor = tag->pBody;
    const u16 id = static_cast<u16>(ReadInt16(&cursor));
    CQW_ZCharacter* character = characters->GetCharacter(id);
    // Sounds for a button not defined (or not a button), or a second set: skipped.
    if (!character || character->GetType() != CQW_ZCharacter::eTYPE_BUTTON) return;
    CQW_ZButton* button = static_cast<CQW_ZButton*>(character);
    if (button->GetSound()) return;
    CQW_ZButtonSound* sound = NOX_NEW CQW_ZButtonSound(id, button, characters);
    if (!sound) return;
    // Attached before the slots are filled, so a body that ends early still leaves the button its
    // sound object with the slots read so far.
    button->SetSound(sound);
    auto* reader = static_cast<CQW_ZBinSound*>(m_poParser->GetHandler(CQW_ZBinParser::eHANDLER_SOUND));
    for (CQW_ZButtonSound::SSlot& slot : sound->m_asSlots) {
        if (Remaining(cursor) < 2) break;
        slot.usSoundId = static_cast<u16>(ReadInt16(&cursor));
        // A zero id is one empty slot with no settings after it, so the next two bytes are already
        // the next slot's id.
        if (slot.usSoundId == 0) continue;
        CQW_ZCharacter* s = characters->GetCharacter(slot.usSoundId);
        slot.poSound = s && (s->GetType() == CQW_ZCharacter::eTYPE_SOUND || s->GetType() == CQW_ZCharacter::eTYPE_MOVIE_SOUND)
                           ? s
                           : nullptr;
        // The settings are read even when the id names no sound; otherwise their bytes would be
        // taken for the next slot's id.
        slot.poInfo = reader ? reader->ReadSoundInfo(&cursor) : nullptr;
    }
}
