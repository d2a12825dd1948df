/*
 * Builds the pause menu's buttons once and then feeds them the movie's objects as these register.
 * The constructor makes the standings rows and the choices, FillRow writes a position and a name
 * into a row, and RegisterObj offers an object to the common view and then to the buttons. The
 * view owns the buttons and deletes them in its destructor.
 */
#include "Main/Screens/Race/CDUX_ZVPauseGame.h"

#include <cstdio>

#include "Core/NoxNew.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

namespace {

struct SChoice {
    const char* szButton;
    const char* szCaptionKey;
    unsigned int uiRow;
};
// The flow's pause states turn the names into resume, restart, the controller options
// and leaving the race.
const SChoice kChoiceTable[CDUX_ZVPauseGame::kChoices] = {
    {"BTN_CHOICE1", "RESUME_RACE", 0},
    {"BTN_CHOICE2", "RESTART_RACE", 0},
    {"BTN_CHOICE3", "CONTROLLER_OP", 2},
    {"BTN_CHOICE4", "LEAVE_RACE", 0},
};

}  // namespace

CDUX_ZVPauseGame::CDUX_ZVPauseGame(CQW_ZFlashFile* file, int* focusStore, int rows, unsigned short firstCharacter)
    : CDUX_ZView(file, focusStore), m_iRows(rows < 0 ? 0 : (rows > kMaxRows ? kMaxRows : rows)) {
    // Ids run on across rows and choices: with two rows starting at c, the rows take c to c+3 (two
    // fields each) and the choices c+4 to c+7. Changing the row count therefore shifts the
    // choices' ids.
    unsigned short character = firstCharacter;
    char name[32];
    for (int i = 0; i < m_iRows; ++i) {
        std::snprintf(name, sizeof name, "MOV_pos%d", i + 1);
        CDUX_MSTextBtn* row = NOX_NEW CDUX_MSTextBtn(this, name, "TXT_pos", character++, nullptr, true);
        std::snprintf(name, sizeof name, "MOV_pos_pl_%d", i + 1);
        row->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_1, name, true, true);
        row->AddTextField("TXT_driver", character++, nullptr, true);
        // The table is read, never navigated.
        row->SetNavigable(false);
        m_apoRows[i] = row;
    }
    for (int i = 0; i < kChoices; ++i) {
        const SChoice& c = kChoiceTable[i];
        m_apoChoices[i] = NOX_NEW CDUX_MSTextBtn(this, c.szButton, "TXT_button", character++,
                                                 GetMovieString(file, c.szCaptionKey, c.uiRow), true);
    }
    InitAssociations(2, 0);
    AssociateTextField("TXT_info1", CDUX_ZView::GetGameModeDescText, true, nullptr);
    AssociateTextField("TXT_info2", CDUX_ZView::GetCurEventName, true, nullptr);
    if (m_poFile) m_poFile->SetLayer(CQW_ZFlashFile::eLAYER_2);
}

CDUX_ZVPauseGame::~CDUX_ZVPauseGame() {
    // Slots beyond m_iRows are still null from their initializers, so the loops can run over the
    // whole arrays.
    for (CDUX_MSTextBtn*& row : m_apoRows) NOX::NOX_SAFE_DELETE(row);
    for (CDUX_MSTextBtn*& choice : m_apoChoices) NOX::NOX_SAFE_DELETE(choice);
}

void CDUX_ZVPauseGame::FillRow(int i, const QWchar* name) {
    CDUX_MSTextBtn* row = GetRow(i);
    if (!row) return;
    char digits[12];
    std::snprintf(digits, sizeof digits, "%d", i + 1);
    QWchar position[12] = {};
    // At most 11 characters go into a zeroed array of 12, which leaves the terminator in place;
    // row 0 gives the text "1".
    for (int k = 0; digits[k] && k < 11; ++k) position[k] = static_cast<QWchar>(digits[k]);
    row->SetText(position, 0);
    // A position nobody resolves to shows no name, not the field's undefined text.
    static const QWchar kNoName[] = {0};
    row->SetText(name ? name : kNoName, 1);
}

bool CDUX_ZVPauseGame::OfferToButtons(CQW_ZCallbackObj* obj, const char* name) {
    for (CDUX_MSTextBtn* row : m_apoRows)
        if (row && row->RegisterObj(obj, name)) return true;
    for (CDUX_MSTextBtn* choice : m_apoChoices)
        if (choice && choice->RegisterObj(obj, name)) return true;
    return false;
}

bool CDUX_ZVPauseGame::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    // Success in the common registration does not stop the offer to the buttons; the result is
    // true when either took the object.
    const bool common = CDUX_ZView::RegisterObj(obj, name);
    if (!obj || !name) return common;
    return OfferToButtons(obj, name) || common;
}
