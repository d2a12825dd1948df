/*
 * Ties a bitmap's texture reference to its lifetime: taken over at construction, given back
 * through the owner's movie at destruction.
 */
#include "QuibPlayer/Textures/CQW_ZBitmap.h"

#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Textures/CQW_ZTextureLib.h"
#include "QuibPlayer/Textures/CQW_ZTextureMng.h"

CQW_ZBitmap::CQW_ZBitmap(CQW_ZCharacterMng* owner, u16 id, u32 textureId, u16 width, u16 height,
                         CQW_ZTexture* texture)
    : CQW_ZCharacter(owner, id), m_uiTextureId(textureId), m_usWidth(width), m_usHeight(height),
      m_poTexture(texture) {
    SetType(eTYPE_BITMAP);
}

void CQW_ZBitmap::ForgetTextures(const CQW_ZTextureLib& library) {
    // Dropped without UnloadTexture, so the destructor does not hand back a texture whose library
    // is gone.
    if (library.Owns(m_poTexture)) m_poTexture = nullptr;
}

CQW_ZBitmap::~CQW_ZBitmap() {
    // Owner, movie and texture manager may each be null; the reference is then not handed back.
    CQW_ZFlashFile* movie = GetOwner() ? GetOwner()->GetMovie() : nullptr;
    CQW_ZTextureMng* textures = movie ? movie->GetTextureMng() : nullptr;
    if (m_poTexture && textures) textures->UnloadTexture(m_poTexture);
    m_poTexture = nullptr;
}
