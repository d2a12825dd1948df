/*
 * Makes a bitmap character from a DefineBits tag, joining the id and size in the body to a texture
 * loaded by its id.
 */
#include "QuibPlayer/Parser/CQW_ZBinBitmap.h"

#include "Core/NoxNew.h"
#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Textures/CQW_ZBitmap.h"
#include "QuibPlayer/Textures/CQW_ZTextureMng.h"

int CQW_ZBinBitmap::Parse(const SQW_ZTagHeader* tag) {
    if (tag->usCode != CQW_ZBinParser::eTAG_DEFINE_BITS) return 0;
    CQW_ZCharacterMng* characters = m_poMovie ? m_poMovie->GetCharacterMng() : nullptr;
    const u8* cursor = tag->pBody;
    const u16 id = static_cast<u16>(ReadInt16(&cursor));
    // The tag still counts as taken. An id already in the table keeps its first definition, and
    // the check comes before the texture is loaded, so a skipped tag holds no reference.
    if (!characters || id == 0 || characters->Exist(id)) return 1;
    const u32 textureId = static_cast<u32>(ReadInt32(&cursor));
    const u16 width = static_cast<u16>(ReadInt16(&cursor));
    const u16 height = static_cast<u16>(ReadInt16(&cursor));
    CQW_ZTextureMng* textures = m_poMovie->GetTextureMng();
    CQW_ZTexture* texture = textures ? textures->LoadTexture(static_cast<s32>(textureId)) : nullptr;
    // The texture may be null here; the character is still made with its id and size.
    CQW_ZBitmap* bitmap = NOX_NEW CQW_ZBitmap(characters, id, textureId, width, height, texture);
    // A bitmap that could not be made keeps no texture reference.
    if (!bitmap && texture && textures) textures->UnloadTexture(texture);
    // The answer is not needed, since the bitmap is not used after this point.
    Registered(bitmap, characters);
    return 1;
}
