/*
 * Keeps menu fonts referenced while the state is active. Names are copied in as the state is set
 * up, the entry turns each into a font reference, and both the exit and the destructor give the
 * references back.
 */
#include "Main/Flow/States/CQibResources.h"

#include <cstring>

#include "Core/NoxNew.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Text/CQW_ZFont.h"
#include "QuibPlayer/Text/CQW_ZFontMng.h"

CQW_GDController::CQibResources::~CQibResources() {
    for (int i = 0; i < kMaxFonts; ++i) {
        NOX::NOX_SAFE_DELETE_A(m_apszNames[i]);
    }
    ReleaseFonts();
}

void CQW_GDController::CQibResources::AddFont(const char* name) {
    if (!name) return;
    for (int i = 0; i < kMaxFonts; ++i) {
        if (m_apszNames[i]) continue;
        // One more than the length for the terminator: "abc" takes 4 bytes.
        const size_t size = std::strlen(name) + 1;
        m_apszNames[i] = NOX::NoxNewA<char>(static_cast<unsigned long>(size), __FILE__, __LINE__, __func__, 1);
        if (m_apszNames[i]) std::memcpy(m_apszNames[i], name, size);
        return;
    }
}

void CQW_GDController::CQibResources::OnEnter() {
    CQW_ZPlayer* player = Player();
    // Without a player no font is taken, yet the event still goes out.
    for (int i = 0; i < kMaxFonts; ++i)
        if (m_apszNames[i] && player) m_apoFonts[i] = player->GetFontMng().GetFont(m_apszNames[i]);
    Post(this, "PROCEED");
}

void CQW_GDController::CQibResources::OnExit() { ReleaseFonts(); }

void CQW_GDController::CQibResources::ReleaseFonts() {
    // Bound by reference so that each slot itself is nulled, which makes a second call, from the
    // destructor after an exit, release nothing.
    for (CQW_ZFont*& font : m_apoFonts) {
        if (font) font->Release();
        font = nullptr;
    }
}
