/*
 * Swaps a movie shape's texture for one picked from the owner's list. Init walks from the bound
 * object through its display list and movie to the texture manager and asks each item to load;
 * PreDraw then hands the current item's texture to the shape. SetItems therefore has to come
 * before Init.
 */
#include "Main/FrontEnd/CDUX_ZOBitmap.h"

#include "GenericLib/QWHash.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Shapes/CQW_ZShape.h"
#include "QuibPlayer/Textures/CQW_ZTextureMng.h"

void CQW_ZOBitmapInfo::SetBitmap(const char* textureName, unsigned short number) {
    const u32 key = QBID(textureName ? textureName : "");
    m_usNumber = number;
    // The old texture goes back before the key changes; giving the same name again keeps it
    // loaded.
    if (key != m_uiKey) Unload();
    m_uiKey = key;
}

void CQW_ZOBitmapInfo::Load(CQW_ZTextureMng* manager) {
    if (m_poTexture || !manager) return;
    m_poTexture = manager->LoadTexture(static_cast<s32>(m_uiKey));
    // Remembered so that Unload returns the texture to the manager it came from.
    m_poManager = m_poTexture ? manager : nullptr;
}

void CQW_ZOBitmapInfo::Unload() {
    if (m_poTexture && m_poManager) m_poManager->UnloadTexture(m_poTexture);
    m_poTexture = nullptr;
    m_poManager = nullptr;
}

CDUX_ZOBitmap::~CDUX_ZOBitmap() {
    if (m_poObj && m_poObj->GetCallbackInterface() == this) m_poObj->SetHooks(nullptr, nullptr, nullptr);
}

void CDUX_ZOBitmap::Init() {
    CQW_ZDisplayList* list = m_poObj ? m_poObj->GetDisplayList() : nullptr;
    CQW_ZFlashFile* movie = list ? list->GetMovie() : nullptr;
    CQW_ZTextureMng* manager = movie ? movie->GetTextureMng() : nullptr;
    for (unsigned int i = 0; i < m_uiItemCount; ++i) m_poItems[i].Load(manager);
    CQW_ZCallbackInterface::Init();
}

bool CDUX_ZOBitmap::PreDraw(float) {
    if (!m_poObj || m_uiCurrent >= m_uiItemCount) return true;
    CQW_ZCharacter* character = m_poObj->GetCharacter();
    // The cast holds for shapes alone, so other characters are left untouched.
    if (character && character->GetType() == CQW_ZCharacter::eTYPE_SHAPE)
        static_cast<CQW_ZShape*>(character)->ChangeTexture(m_poItems[m_uiCurrent].GetTexture());
    return true;
}
