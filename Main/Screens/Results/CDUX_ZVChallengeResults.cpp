/*
 * Turns the selected race's challenge goals into rows of text, each in a reached or a failed look.
 * The constructor runs in a fixed order: CollectGoals picks the slots and their results, the rows
 * are built from them, and the award update comes last. GetAccomplishmentText builds a row's line
 * from a dictionary pattern and the goal's value, joined by Compose. The event name and the result
 * are instead fetched through static callbacks, which find their entries through the view passed
 * in.
 */
#include "Main/Screens/Results/CDUX_ZVChallengeResults.h"

#include <cstdio>

#include "Core/NoxNew.h"
#include "GenericLib/QWFormat.h"
#include "Main/Career/CQW_RPG_ChallengePars.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Results/ResultsSupport.h"

bool CDUX_ZVChallengeResults::m_bAwardAvailable = false;

namespace {

typedef CQW_RPG_ChallengePars P;

const QWchar kEmpty[] = u"";
const QWchar kSectionSign = 0x00A7;
// Metres in a yard.
constexpr float kMetresPerYard = 0.9144018f;
// Kept from dropping to the percent below by the float's rounding.
constexpr float kPercentNudge = 0.00001f;

CDUX_ZVChallengeResults* Of(CDUX_ZView* view) { return static_cast<CDUX_ZVChallengeResults*>(view); }

// The goals the screen never lists.
bool Unlisted(int slot) {
    return slot == P::eDriverCondPercRed || slot == P::eStartDriverCond || slot == P::eNoTiger ||
           slot == P::eNOfLapsToReach;
}

// The cast cuts decimals off, and the nudge adds a thousandth of a percent first: 0.799995 becomes
// 80.0005 and shows 80 where it would have shown 79, while 0.756 still shows 75.
int Percent(float fraction) { return static_cast<int>(100.0f * (fraction + kPercentNudge)); }

}  // namespace

void CDUX_ZVChallengeResults::Compose(QWchar* out, int size, const QWchar* pattern, const QWchar* value) {
    if (!out || size <= 0) return;
    int n = 0;
    auto put = [&](const QWchar* from, const QWchar* end) {
        // Stops one unit short of size to leave room for the terminator; a null source adds
        // nothing, and a null end copies up to the source's own terminator.
        for (; from && *from && from != end && n < size - 1; ++from) out[n++] = *from;
    };
    const QWchar* sign = nullptr;
    for (const QWchar* p = pattern; p && *p && !sign; ++p)
        if (*p == kSectionSign) sign = p;
    if (!sign) {
        put(pattern, nullptr);
    } else {
        // Text before the sign, value, text after it: "A § B" with "12" gives "A 12 B", or "A 1"
        // when size is 4. A second sign is copied as it stands.
        put(pattern, sign);
        put(value, nullptr);
        put(sign + 1, nullptr);
    }
    out[n] = 0;
}

CDUX_ZVChallengeResults::CDUX_ZVChallengeResults(CQW_ZFlashFile* file, int*) : CDUX_ZVLoadingScreenBase(file) {
    for (CDUX_ZOTextEntry& text : m_aoTexts) text.SetText(kEmpty, false);
    ResultsSupport::QuietMenus();
    CQW_RPG_Race* race = ResultsSupport::SelectedRace();
    // Without a race the goal count stays 0 and the loop below hides all rows.
    if (race) CollectGoals(*race);
    for (int r = 0; r < kRows; ++r) {
        char name[24];
        std::snprintf(name, sizeof name, "MOV_result%d", r + 1);
        char failed[28];
        std::snprintf(failed, sizeof failed, "MOV_result%d_dis", r + 1);
        CDUX_MSTextBtn* row = NOX_NEW CDUX_MSTextBtn(this, name, nullptr, 0, nullptr, false);
        m_apoRowButton[r] = row;
        if (!row) continue;
        // State 0 is the reached look, under the row's own name; state 1 is the failed look, such
        // as "MOV_result1_dis" for the first row.
        row->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_0, name, true, true);
        row->ChangeStatusTo(CDUX_ZOAbsMultiStatBtn::eSTATE_0);
        // The rows take the character numbers 61193 to 61197, so no two share one.
        row->AddTextField("TXT_goal", static_cast<unsigned short>(kFirstCharacter + r), kEmpty, true);
        row->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_1, failed, true, true);
        row->SetNavigable(false);
        if (r >= m_iGoals) {
            row->SetVisible(false);
            continue;
        }
        // Each call writes into the same shared buffer, so the pointer holds this row's line only
        // until the next call.
        row->SetText(GetAccomplishmentText(m_aiGoalSlots[r]), 0);
        row->ChangeStatusTo(m_abGoalResults[r] ? CDUX_ZOAbsMultiStatBtn::eSTATE_0 : CDUX_ZOAbsMultiStatBtn::eSTATE_1);
    }
    InitAssociations(kTexts, 0);
    AssociateTextField("TXT_event_name", GetEventNameText, true, nullptr);
    AssociateTextField("TXT_result", GetResultText, true, nullptr);
    CDUX_GameModel* model = GetGameModel();
    // GetResultText reads this flag, and without a model it is false, so the screen then reports
    // no win.
    m_bAwardAvailable = model ? model->AwardsUpdate() : false;
}

CDUX_ZVChallengeResults::~CDUX_ZVChallengeResults() {
    for (CDUX_MSTextBtn*& row : m_apoRowButton) NOX::NOX_SAFE_DELETE(row);
}

void CDUX_ZVChallengeResults::CollectGoals(const CQW_RPG_Race& race) {
    const P* pars = race.GetChallengePars();
    m_iGoals = 0;
    // Five rows: a race that lists more goals shows its first five.
    for (int slot = 0; slot < kSlots && m_iGoals < kRows; ++slot) {
        // Slots are packed into rows in slot order: if 2, 5 and 9 are the ones on and listed, they
        // fill rows 0, 1 and 2.
        if (Unlisted(slot) || !pars->abOn[slot]) continue;
        m_aiGoalSlots[m_iGoals] = slot;
        // The time limit has no result of its own here: its row shows the outcome of the whole
        // challenge.
        m_abGoalResults[m_iGoals] =
            slot == P::eTimeLimit ? race.GetChallengeGlobalResult() : race.GetChallengeResult(slot);
        ++m_iGoals;
    }
}

bool CDUX_ZVChallengeResults::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    const bool taken = CDUX_ZVLoadingScreenBase::RegisterObj(obj, name);
    for (CDUX_MSTextBtn* row : m_apoRowButton)
        if (row && row->RegisterObj(obj, name)) return true;
    // Stands left of the || so that it runs even when the base took the object; an object taken by
    // a row does not get here.
    return ResultsSupport::RecordLoadingPosition(obj, name) || taken;
}

const QWchar* CDUX_ZVChallengeResults::GetAccomplishmentText(int slot) {
    const CQW_RPG_Race* race = ResultsSupport::SelectedRace();
    if (!race || slot < 0 || slot >= kSlots || Unlisted(slot)) {
        s_wszTxtTmpBuffer[0] = 0;
        return s_wszTxtTmpBuffer;
    }
    const P& pars = *race->GetChallengePars();
    CQW_ZFlashFile* file = m_poFile;
    using ResultsSupport::MovieText;
    // The slot number is also the row under "CHALL_ACCOMPL", so the slot enum and the dictionary
    // must keep the same order.
    const unsigned int row = static_cast<unsigned int>(slot);
    QWchar value[64] = {};
    const QWchar* pattern = MovieText(file, "CHALL_ACCOMPL", row);
    bool withValue = true;
    switch (slot) {
    case P::eTimeLimit:
        QWsnwprintf(value, 64, u"%s", CreateTimeString(pars.fTimeLimit, false, false, false));
        break;
    case P::eMinPos:
        // Position 1 takes row 0; a goal of, say, 3 takes row 1. The number itself is not put in.
        pattern = MovieText(file, "CHALL_ARRIVAL", pars.iMinPos > 1 ? 1 : 0);
        withValue = false;
        break;
    case P::eNoDamage:
        withValue = false;
        // The mask is compared whole, not bit by bit: only these three combinations have a text,
        // and any other leaves the goal's row with an empty line.
        switch (pars.ucNoDamageMask) {
        case P::eNoDamageOpp:
            pattern = MovieText(file, "CHALL_DAMAGE", 0);
            break;
        case P::eNoDamageOff | P::eNoDamageEnv:
            pattern = MovieText(file, "CHALL_DAMAGE", 1);
            break;
        case P::eNoDamageOff | P::eNoDamageEnv | P::eNoDamageOpp:
            pattern = MovieText(file, "CHALL_DAMAGE", 2);
            break;
        default:
            pattern = kEmpty;
        }
        break;
    case P::eDriverCondFinish:
        QWsnwprintf(value, 64, u"%d%%", Percent(pars.fDriverCondFinish));
        break;
    case P::eCarCondition:
        QWsnwprintf(value, 64, u"%d%%", Percent(pars.fCarCondition));
        break;
    case P::eDraftingSecs:
        QWsnwprintf(value, 64, u"%.1f", static_cast<double>(pars.fDraftingSecs));
        break;
    case P::eBrakingSecs:
        QWsnwprintf(value, 64, u"%.1f", static_cast<double>(pars.fBrakingSecs));
        break;
    case P::eSplineDistance: {
        CDUX_GameModel* model = GetGameModel();
        const bool metres = model && model->GetSettings() && model->GetSettings()->GetSpeedUnit() != 0;
        // The parameter is in metres: 45.72009 shows as 50.0 with the yard unit. Yards are also
        // used when there is no model or no settings.
        const float distance = metres ? pars.fSplineDistance : pars.fSplineDistance / kMetresPerYard;
        QWsnwprintf(value, 64, u"%.1f %s", static_cast<double>(distance), MovieText(file, "MEASURE_UNITS", metres ? 6 : 7));
        break;
    }
    case P::eNOfCunningOvertakes:
        QWsnwprintf(value, 64, u"%d", pars.iNOfCunningOvertakes);
        break;
    case P::eNitroSecs:
        QWsnwprintf(value, 64, u"%.1f", static_cast<double>(pars.fNitroSecs));
        break;
    default:
        // The goals without a value: their text as it stands.
        withValue = false;
    }
    if (withValue) {
        Compose(s_wszTxtTmpBuffer, kTmpBufferSize, pattern, value);
    } else {
        // With a null value Compose drops a section sign in the pattern instead of showing it.
        Compose(s_wszTxtTmpBuffer, kTmpBufferSize, pattern, nullptr);
    }
    return s_wszTxtTmpBuffer;
}

const CDUX_ZOTextEntry& CDUX_ZVChallengeResults::GetEventNameText(CDUX_ZView* view, float) {
    CDUX_ZOTextEntry& entry = Of(view)->m_aoTexts[eEVENT_NAME];
    const CQW_RPG_Race* race = ResultsSupport::SelectedRace();
    entry.SetText(race ? ResultsSupport::MovieText(view->GetFile(), race->GetRaceNameKey(),
                                                   static_cast<unsigned int>(race->GetRaceNameRow()))
                       : kEmpty,
                  true);
    return entry;
}

const CDUX_ZOTextEntry& CDUX_ZVChallengeResults::GetResultText(CDUX_ZView* view, float) {
    CDUX_ZOTextEntry& entry = Of(view)->m_aoTexts[eRESULT];
    const CQW_RPG_Race* race = ResultsSupport::SelectedRace();
    // A met challenge without a new award still gets row 9. As won implies a race, the type below
    // is never read through a null pointer.
    const bool won = race && race->GetChallengeGlobalResult() && m_bAwardAvailable;
    entry.SetText(ResultsSupport::MovieText(view->GetFile(), "CHALL_RESULT",
                                            won ? static_cast<unsigned int>(race->GetChallengeType()) : 9u),
                  true);
    return entry;
}
