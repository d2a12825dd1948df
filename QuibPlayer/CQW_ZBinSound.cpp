/*
 * Reads a DefineSound tag, checks its id against the movie's characters and registers a new sound
 * character under it.
 */
#include "QuibPlayer/CQW_ZBinSound.h"

#include <cstring>

#include "Core/NoxNew.h"
#include "QuibPlayer/CQW_ZBinParser.h"
#include "QuibPlayer/CQW_ZCharacterMng.h"
#include "QuibPlayer/CQW_ZFlashFile.h"
#include "QuibPlayer/CQW_ZSound.h"

int CQW_ZBinSound::Parse(const SQW_ZTagHeader* tag) {
    if (tag->usCode != CQW_ZBinParser::eTAG_DEFINE_SOUND) return 0;
    DefineSound(tag);
    return 1;
}

void CQW_ZBinSound::DefineSound(const SQW_ZTagHeader* tag) {
    CQW_ZCharacterMng* characters = m_poMovie ? m_poMovie->GetCharacterMng() : nullptr;
    const u8* cursor = tag->pBody;
    const u16 id = static_cast<u16>(ReadInt16(&cursor));
    // Id 0 is refused, and an id already in use keeps its first character. Parse still returns 1,
    // so the tag counts as handled.
    if (!characters || id == 0 || characters->Exist(id)) return;
    ReadInt16(&cursor);
    // The name is used only when it ends inside the body; otherwise the sound has none
    // and plays nothing.
    const u32 left = Remaining(cursor);
    const char* name = left && std::memchr(cursor, 0, left) ? reinterpret_cast<const char*>(cursor) : nullptr;
    CQW_ZSound* sound = NOX_NEW CQW_ZSound(id, characters, m_poMovie->GetSoundMng());
    if (!Registered(sound, characters)) return;
    // The name is set before the reference is taken, because the first reference makes the sound
    // fetch its instances by that name.
    sound->SetName(name);
    sound->IncreaseReference();
}
