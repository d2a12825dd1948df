/*
 * Makes a sprite character whose definition points into the file image, from behind the id and
 * frame count to the end of the tag's body.
 */
#include "QuibPlayer/Parser/CQW_ZBinSprite.h"

#include "Core/NoxNew.h"
#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Display/CQW_ZSprite.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

int CQW_ZBinSprite::Parse(const SQW_ZTagHeader* tag) {
    if (tag->usCode != CQW_ZBinParser::eTAG_DEFINE_SPRITE) return 0;
    CQW_ZCharacterMng* characters = m_poMovie ? m_poMovie->GetCharacterMng() : nullptr;
    const u8* cursor = tag->pBody;
    const u16 id = static_cast<u16>(ReadInt16(&cursor));
    // A repeated or unusable definition still counts as taken, so the tag is not offered to
    // another handler.
    if (!characters || id == 0 || characters->Exist(id)) return 1;
    SQW_ZSpriteDef definition;
    definition.usFrameCount = static_cast<u16>(ReadInt16(&cursor));
    definition.pFirstTag = cursor;
    definition.pStreamEnd = tag->pBody + tag->uiLength;
    Registered(NOX_NEW CQW_ZSprite(characters, id, definition), characters);
    return 1;
}
