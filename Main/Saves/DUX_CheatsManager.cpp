/*
 * Keeps an on/off flag and a code for each cheat, and forwards the flags that concern the career
 * to it. The constructor copies the codes out of the text dictionaries, so the texts are not
 * needed afterwards. FindCheat turns a typed name into a cheat number, which SetCheatActive and
 * IsCheatActive take. The career pointer is borrowed: ForgetCareer must run before that career is
 * destroyed, or a later switch would follow a dangling pointer.
 */
#include "Main/Saves/DUX_CheatsManager.h"

#include <cstring>

#include "Core/NoxNew.h"
#include "GenericLib/QWHash.h"
#include "Main/Career/CQW_RPG_System.h"
#include "QuibPlayer/Text/CQW_ZTextMng.h"
#include "QuibPlayer/Text/QUIB.h"

const char* const DUX_CheatsManager::kCodesKey = "CHEAT";
DUX_CheatsManager* DUX_CheatsManager::m_poSingleton = nullptr;

DUX_CheatsManager* DUX_CheatsManager::CreateSingleton(const CQW_ZTextMng* texts, CQW_RPG_System* career) {
    // Once an instance exists, both arguments are ignored.
    if (!m_poSingleton) m_poSingleton = NOX_NEW DUX_CheatsManager(texts, career);
    return m_poSingleton;
}

void DUX_CheatsManager::DestroySingleton() { NOX::NOX_SAFE_DELETE(m_poSingleton); }

void DUX_CheatsManager::ForgetCareer(const CQW_RPG_System* career) {
    if (m_poSingleton && career && m_poSingleton->m_poCareer == career) m_poSingleton->m_poCareer = nullptr;
}

// Zeroed arrays mean flags off and empty codes, so a row ReadCodes skips stays without a code.
DUX_CheatsManager::DUX_CheatsManager(const CQW_ZTextMng* texts, CQW_RPG_System* career)
    : m_abActive(), m_aszCodes(), m_poCareer(career) {
    if (texts) ReadCodes(*texts);
}

void DUX_CheatsManager::ReadCodes(const CQW_ZTextMng& texts) {
    const s32 key = static_cast<s32>(QBID(kCodesKey));
    for (int row = 0; row < eNCheats; ++row) {
        // A missing row reads as the undefined text: it holds no code.
        if (!texts.Exist(key, static_cast<unsigned int>(row))) continue;
        const QWchar* text = texts.GetString(key, static_cast<unsigned int>(row));
        if (!text || text == QUIB::UNDEFINED_TEXT) continue;
        char* code = m_aszCodes[row];
        // Copying stops at 127 characters, leaving the last byte for the terminator; longer texts
        // are cut.
        int n = 0;
        // 8-bit characters; a unit beyond them cannot be typed as it stands.
        for (; n < kCodeSize - 1 && text[n]; ++n) code[n] = text[n] <= 0xFF ? static_cast<char>(text[n]) : '?';
        code[n] = 0;
    }
}

void DUX_CheatsManager::SetCheatActive(eCheats cheat, bool on) {
    if (cheat < 0 || cheat >= eNCheats) return;
    m_abActive[cheat] = on;
    // The flag is already recorded, so IsCheatActive answers correctly without a career.
    if (!m_poCareer) return;
    if (cheat == eCheat_AllTracks || cheat == eCheat_All) m_poCareer->SetAllTracksAvailable(on);
    if (cheat == eCheat_AllCars || cheat == eCheat_All) m_poCareer->SetAllCarsAvailable(on);
    if (cheat == eCheat_AllItems || cheat == eCheat_All) m_poCareer->SetAllItemsOwned(on);
}

bool DUX_CheatsManager::IsCheatActive(eCheats cheat) const { return cheat >= 0 && cheat < eNCheats && m_abActive[cheat]; }

const char* DUX_CheatsManager::GetCheatCode(int cheat) const {
    return cheat >= 0 && cheat < eNCheats ? m_aszCodes[cheat] : "";
}

int DUX_CheatsManager::FindCheat(const char* name) const {
    if (!name || !name[0]) return -1;
    for (int c = 0; c < eNCheats; ++c) {
        // The match is exact, including case; if two rows share a code, the lower number wins.
        if (m_aszCodes[c][0] && std::strcmp(m_aszCodes[c], name) == 0) return c;
    }
    return -1;
}
