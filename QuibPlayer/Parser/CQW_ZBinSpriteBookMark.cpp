/*
 * Puts a placed sprite's play position at the start of its definition's tags; without a definition
 * the cursor is null.
 */
#include "QuibPlayer/Parser/CQW_ZBinSpriteBookMark.h"

void CQW_ZBinSpriteBookMark::Set(const SQW_ZSpriteDef* definition, CQW_ZPlacedObj* placedObj, const char* name) {
    m_usFrame = 0;
    m_fTime = kRewoundTime;
    m_bStopped = 0;
    m_poDefinition = definition;
    m_poPlacedObj = placedObj;
    m_szName = name;
    m_pCursor = definition ? definition->pFirstTag : nullptr;
}
