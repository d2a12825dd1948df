/*
 * Handles the movie's sound tags: it defines sound characters, starts them and stores the stream
 * format. DefineSound puts a CQW_ZSound into the character table under its id, and StartSound
 * later looks it up there and plays it with a record from ReadSoundInfo. SoundStreamHead2 touches
 * no character and writes straight into the movie's sound manager. The enabled flag holds back
 * StartSound alone, so definitions are still read during a replay.
 */
#include "QuibPlayer/Parser/CQW_ZBinSound.h"

#include <algorithm>
#include <cstring>

#include "Core/NoxNew.h"
#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Sound/CQW_ZSound.h"
#include "QuibPlayer/Sound/CQW_ZSoundInfo.h"
#include "QuibPlayer/Sound/CQW_ZSoundMng.h"

int CQW_ZBinSound::Parse(const SQW_ZTagHeader* tag) {
    switch (tag->usCode) {
    case CQW_ZBinParser::eTAG_DEFINE_SOUND: DefineSound(tag); return 1;
    case CQW_ZBinParser::eTAG_START_SOUND: StartSound(tag); return 1;
    case CQW_ZBinParser::eTAG_SOUND_STREAM_HEAD2: SoundStreamHead2(tag); return 1;
    default: return 0;
    }
}

void CQW_ZBinSound::DefineSound(const SQW_ZTagHeader* tag) {
    CQW_ZCharacterMng* characters = m_poMovie ? m_poMovie->GetCharacterMng() : nullptr;
    const u8* cursor = tag->pBody;
    const u16 id = static_cast<u16>(ReadInt16(&cursor));
    // An id already in the table is left alone, so a replayed definition neither replaces the
    // sound nor adds a second reference.
    if (!characters || id == 0 || characters->Exist(id)) return;
    ReadInt16(&cursor);
    // The name is used only when it ends inside the body; otherwise the sound has none
    // and plays nothing.
    const u32 left = Remaining(cursor);
    // With nothing left the search is not made at all. A name that is found points into the file
    // image.
    const char* name = left && std::memchr(cursor, 0, left) ? reinterpret_cast<const char*>(cursor) : nullptr;
    CQW_ZSound* sound = NOX_NEW CQW_ZSound(id, characters, m_poMovie->GetSoundMng());
    if (!Registered(sound, characters)) return;
    // The name must be set first, since the reference is what makes the sound take its instances.
    sound->SetName(name);
    sound->IncreaseReference();
}

CQW_ZSoundInfo* CQW_ZBinSound::ReadSoundInfo(const u8** cursor) {
    CQW_ZSoundInfo* info = NOX_NEW CQW_ZSoundInfo;
    const u8 flags = static_cast<u8>(ReadInt8(cursor));
    if (!info) return nullptr;
    info->bSyncStop = (flags >> 5) & 1;
    info->bNoMultiple = (flags >> 4) & 1;
    info->bHasEnvelope = (flags >> 3) & 1;
    info->bHasLoops = (flags >> 2) & 1;
    info->bHasOutPoint = (flags >> 1) & 1;
    info->bHasInPoint = flags & 1;
    // The optional fields have no markers of their own, so they must be read in this order. Flags
    // 0x05 announce an in point and loops: 32 bits are read, then 16.
    if (info->bHasInPoint) info->uiInPoint = static_cast<u32>(ReadInt32(cursor));
    if (info->bHasOutPoint) info->uiOutPoint = static_cast<u32>(ReadInt32(cursor));
    if (info->bHasLoops) info->usLoops = static_cast<u16>(ReadInt16(cursor));
    if (info->bHasEnvelope) {
        const u8 points = static_cast<u8>(ReadInt8(cursor));
        // A point takes eight bytes: a 32-bit position and two 16-bit levels. With 10 points
        // announced and 50 bytes left, 6 are kept.
        const u8 fit = static_cast<u8>(std::min<u32>(points, Remaining(*cursor) / 8));
        info->pEnvelope = fit ? NOX::NoxNewA<CQW_ZSoundInfo::SEnvelopePoint>(fit, __FILE__, __LINE__, __func__, 4) : nullptr;
        // The stored count follows the allocation, so the loop below writes nothing when there is
        // no array.
        info->ucEnvelopePoints = info->pEnvelope ? fit : 0;
        for (u8 i = 0; i < info->ucEnvelopePoints; ++i) {
            info->pEnvelope[i].uiPosition = static_cast<u32>(ReadInt32(cursor));
            info->pEnvelope[i].usLeft = static_cast<u16>(ReadInt16(cursor));
            info->pEnvelope[i].usRight = static_cast<u16>(ReadInt16(cursor));
        }
        // Accounts for the announced points that were not stored: 10 announced and 6 kept leave 32
        // bytes. After a failed allocation this covers the whole envelope.
        Take(cursor, static_cast<u32>(points - info->ucEnvelopePoints) * 8);
    }
    return info;
}

void CQW_ZBinSound::StartSound(const SQW_ZTagHeader* tag) {
    if (!m_bSoundsEnabled) return;
    CQW_ZCharacterMng* characters = m_poMovie ? m_poMovie->GetCharacterMng() : nullptr;
    const u8* cursor = tag->pBody;
    const u16 id = static_cast<u16>(ReadInt16(&cursor));
    // A sound not defined (or another kind of character) plays nothing.
    CQW_ZSound* sound = characters ? dynamic_cast<CQW_ZSound*>(characters->GetCharacter(id)) : nullptr;
    // The cast also gives null for an id that names another kind of character. Leaving here comes
    // before ReadSoundInfo, so no record is made that nobody would own.
    if (!sound) return;
    // The sound keeps the information of the slot it plays on, or frees it.
    sound->Play(ReadSoundInfo(&cursor), true);
}

void CQW_ZBinSound::SoundStreamHead2(const SQW_ZTagHeader* tag) {
    CQW_ZSoundMng* sounds = m_poMovie ? m_poMovie->GetSoundMng() : nullptr;
    if (!sounds) return;
    const u8* cursor = tag->pBody;
    ReadInt8(&cursor);
    sounds->m_oPlayback.ucRate = static_cast<u8>(ReadInt8(&cursor));
    // Size and channels are stored as plain numbers: a zero byte means 8 bits or one channel, any
    // other value 16 bits or two.
    sounds->m_oPlayback.ucSampleSize = ReadInt8(&cursor) ? 16 : 8;
    sounds->m_oPlayback.ucChannels = ReadInt8(&cursor) ? 2 : 1;
    sounds->m_ucCompression = static_cast<u8>(ReadInt8(&cursor));
    sounds->m_oStream.ucRate = static_cast<u8>(ReadInt8(&cursor));
    sounds->m_oStream.ucSampleSize = ReadInt8(&cursor) ? 16 : 8;
    sounds->m_oStream.ucChannels = ReadInt8(&cursor) ? 2 : 1;
    sounds->m_usSampleCount = static_cast<u16>(ReadInt8(&cursor));
    if (sounds->m_ucCompression == 2) sounds->m_sLatencySeek = ReadInt8(&cursor);
}
