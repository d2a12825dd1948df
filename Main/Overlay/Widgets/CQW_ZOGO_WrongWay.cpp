/*
 * Shows a sign while the car drives the wrong way and a message saying why its challenge ended.
 * SetInfo takes the car and marks the texts its challenge can need; RegisterObj then lays out just
 * those on the message object, so SetInfo has to come before the message binds. From then on Frame
 * reads the car's condition, end reason and wrong-way counter, and picks one text through Give or
 * hides the message.
 */
#include "Main/Overlay/Widgets/CQW_ZOGO_WrongWay.h"

#include <strings.h>

#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/SQW_ChallengeSettings.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GenericLib/QWHash.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

namespace {
// The results' end codes that name a broken rule.
constexpr int kEndOvertake = 1, kEndKO = 2, kEndDamage = 7;
}  // namespace

CQW_ZOGO_WrongWay::CQW_ZOGO_WrongWay(const char* name)
    : CQW_ZFrameInterface(name), m_oMessage("TXT_msg"), m_poCar(nullptr), m_bEnabledFlag(true), m_abPrepared(),
      m_iDamageRow(kRowAllDamage) {}

CQW_ZOGO_WrongWay::~CQW_ZOGO_WrongWay() {
    // The message object may still point at one of this widget's own text entries, which die with
    // it, so that link is cut first.
    if (CQW_ZPlacedObj* msg = m_oMessage.GetCallbackObj()) {
        for (CDUX_ZOTextEntry& t : m_aoTexts)
            if (msg->GetTextEntry() == &t) msg->SetTextEntry(nullptr);
    }
    // The hooks are cleared only while they still name this widget; an object since bound to
    // another interface keeps its own.
    if (m_poObj && m_poObj->GetCallbackInterface() == this) m_poObj->SetHooks(nullptr, nullptr, nullptr);
}

// Mask 7 gives row 12, a mask with bit 1 or 2 but not all three (5, say) gives row 14, and mask 4
// alone gives row 13. Mask 0 also gives 13, but SetInfo then leaves the damage text unprepared.
int CQW_ZOGO_WrongWay::DamageRow(unsigned int kinds) {
    if ((kinds & 7u) == 7u) return kRowAllDamage;
    if (kinds & 3u) return kRowOtherDamage;
    return kRowOpponentDamage;
}

void CQW_ZOGO_WrongWay::SetInfo(CQW_BaseVehicle* car, CQW_ZView*) {
    m_poCar = car;
    for (bool& p : m_abPrepared) p = false;
    m_abPrepared[eText_Condition] = true;
    const CQW_AIComponent* ai = car ? car->GetAIComponent() : nullptr;
    const SQW_ChallengeSettings* rules = ai ? static_cast<const SQW_ChallengeSettings*>(ai->m_pChallenge) : nullptr;
    // Without challenge rules only the condition text stays marked.
    if (!rules) return;
    m_abPrepared[eText_KO] = rules->m_bNoKO;
    m_abPrepared[eText_Overtake] = rules->m_bNoOvertake;
    m_abPrepared[eText_Damage] = rules->m_uiNoDamageMask != 0;
    m_iDamageRow = DamageRow(rules->m_uiNoDamageMask);
}

bool CQW_ZOGO_WrongWay::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return false;
    if (strcasecmp(name, m_szName) == 0) return SetCallbackObj(obj);
    if (strcasecmp(name, "TXT_msg") != 0) return false;
    m_oMessage.SetCallbackObj(obj);
    CQW_ZFlashFile* movie = obj->GetDisplayList() ? obj->GetDisplayList()->GetMovie() : nullptr;
    CQW_ZPlayer* player = movie ? movie->GetPlayer() : nullptr;
    const s32 key = static_cast<s32>(QBID(kTextKey));
    // Indexed by the eText values, so the order must follow that enum.
    const int rows[kNumTexts] = {kRowCondition, kRowOvertake, kRowKO, m_iDamageRow};
    // Every text is laid out once now, so that showing one later builds nothing.
    obj->SetTextMode(eTEXTMODE_STATIC_SHARED, nullptr);
    for (int i = 0; i < kNumTexts; ++i) {
        if (!m_abPrepared[i]) continue;
        m_aoTexts[i].SetText(player ? player->GetTextMng().GetString(key, rows[i]) : nullptr, false);
        obj->CreateText(m_aoTexts[i]);
        // Each pass replaces the text shown before it; the last one stays on the object until
        // Frame chooses or hides.
        CDUX_ZOTextEntry::ShowIn(obj, &m_aoTexts[i]);
    }
    return true;
}

void CQW_ZOGO_WrongWay::Give(int text) {
    CQW_ZPlacedObj* msg = m_oMessage.GetCallbackObj();
    msg->SetVisible(true);
    // A text already on show is not set again, as Frame calls this every frame.
    if (msg->GetTextEntry() != &m_aoTexts[text]) CDUX_ZOTextEntry::ShowIn(msg, &m_aoTexts[text]);
}

void CQW_ZOGO_WrongWay::Frame(float) {
    CQW_ZPlacedObj* msg = m_oMessage.GetCallbackObj();
    if (!m_bEnabledFlag) {
        if (m_poObj) m_poObj->SetVisible(false);
        if (msg) msg->SetVisible(false);
        return;
    }
    if (!msg) return;
    CQW_PlayComponent* play = m_poCar ? m_poCar->GetPlayComponent() : nullptr;
    const sRPGSystem_RaceResults* results = play ? play->GetRPGResults() : nullptr;
    // A broken-down car takes precedence over any end reason in the results.
    if (play && play->GetCarCondition(nullptr) < kConditionOut) {
        Give(eText_Condition);
    } else {
        switch (results ? results->ucEndReason : 0) {
        case kEndKO: Give(eText_KO); break;
        case kEndOvertake: Give(eText_Overtake); break;
        case kEndDamage: Give(eText_Damage); break;
        default: msg->SetVisible(false); break;
        }
    }
    const CQW_AIComponent* ai = m_poCar ? m_poCar->GetAIComponent() : nullptr;
    // A counter of 3 keeps the sign hidden and 4 shows it; without a car or its AI component it is
    // hidden.
    if (m_poObj) m_poObj->SetVisible(ai && ai->GetWrongWay() >= kWrongWayShown);
}
