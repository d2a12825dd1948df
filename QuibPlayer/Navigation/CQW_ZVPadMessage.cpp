/*
 * Shows a dialog's message in one named object of its movie. The constructor keeps the name,
 * InitWindow switches off background and pads, and RegisterObj compares the objects it is handed
 * with that name and points a match at the text entry inside the view.
 */
#include "QuibPlayer/Navigation/CQW_ZVPadMessage.h"

#include <cstring>
#include <strings.h>

#include "Core/NoxNew.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

CQW_ZVPadMessage::CQW_ZVPadMessage(CQW_ZFlashFile* movie, const char* textObject, bool owned)
    : CQW_ZView(movie), m_szTextObject(nullptr), m_bOwned(0), m_oText(), m_sPadNumber(-1) {
    // When the copy cannot be allocated the name stays null and m_bOwned 0, so RegisterObj matches
    // nothing and the destructor frees nothing.
    if (textObject && owned) {
        const size_t n = std::strlen(textObject) + 1;
        char* copy = NOX::NoxNewA<char>(n, __FILE__, __LINE__, __func__, 4);
        if (copy) {
            std::memcpy(copy, textObject, n);
            m_szTextObject = copy;
            m_bOwned = 1;
        }
    } else {
        m_szTextObject = textObject;
    }
}

CQW_ZVPadMessage::~CQW_ZVPadMessage() {
    if (m_bOwned) NOX::NoxDeleteA(const_cast<char*>(m_szTextObject), NOX::gmem, __FILE__, __LINE__, __func__);
}

void CQW_ZVPadMessage::InitWindow() {
    CQW_ZView::InitWindow();
    CQW_ZFlashFile* movie = GetFile();
    if (!movie) return;
    if (CQW_ZDisplayList* list = movie->GetDisplayList()) list->SetBackgroundPainting(false);
    if (CQW_ZNavigationMng* navigation = movie->GetNavigationMng()) navigation->SetDisabledAllPads();
}

void CQW_ZVPadMessage::RegisterObj(CQW_ZPlacedObj* obj) {
    if (!obj || !m_szTextObject || !obj->GetName() || strcasecmp(obj->GetName(), m_szTextObject) != 0) return;
    // The match ignores case. An object already on this entry keeps its built text, so registering
    // it twice is harmless to it.
    if (obj->GetTextEntry() != &m_oText && obj->GetTextMode() == eTEXTMODE_STATIC_SHARED) obj->SetGfxText(nullptr);
    obj->SetTextEntry(&m_oText);
}

bool CQW_ZVPadMessage::PreDraw(float) { return CQW_ZPlayerCfg::s_bPadNotificationEnabled != 0; }
