// The wrong-way sign of the head-up views ("IMG_wrongway") and the message that tells
// why the car's challenge ended ("TXT_msg"): its condition ran out, or it broke the
// challenge's no-overtaking, no-knock-out or no-damage rule. The four texts are rows of
// "OVERPRINT_MESSAGES" laid out on the message object when it binds; each frame
// recomputes the message and the sign from the car's state.
#pragma once
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"
#include "QuibPlayer/Views/CQW_ZFrameInterface.h"

class CQW_BaseVehicle;
class CQW_ZView;

class CQW_ZOGO_WrongWay : public CQW_ZFrameInterface {
public:
    enum { eText_Condition = 0, eText_Overtake, eText_KO, eText_Damage, kNumTexts };
    static constexpr const char* kTextKey = "OVERPRINT_MESSAGES";
    // Rows of the texts; the damage text takes one of three rows.
    static constexpr int kRowCondition = 8, kRowOvertake = 10, kRowKO = 11;
    static constexpr int kRowAllDamage = 12, kRowOpponentDamage = 13, kRowOtherDamage = 14;
    // The car counts as broken down below this condition.
    static constexpr float kConditionOut = 0.000001f;
    // The wrong-way counter at which the sign shows.
    static constexpr int kWrongWayShown = 4;

    // Named by the view; enabled.
    explicit CQW_ZOGO_WrongWay(const char* name = "IMG_wrongway");
    ~CQW_ZOGO_WrongWay();

    // The car, and which texts its challenge may need (the first always).
    void SetInfo(CQW_BaseVehicle* car, CQW_ZView* view);
    using CQW_ZFrameInterface::RegisterObj;
    // Its own name binds the sign; "TXT_msg" binds the message and lays its texts out.
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name);
    void Frame(float dt) override;

    void SetEnabled(bool enabled) { m_bEnabledFlag = enabled; }
    bool IsEnabledFlag() const { return m_bEnabledFlag; }
    // The row the damage text takes for a set of forbidden kinds (bits 1, 2, 4).
    static int DamageRow(unsigned int kinds);

    const CDUX_ZOText& GetMessage() const { return m_oMessage; }
    const CDUX_ZOTextEntry& GetText(int i) const { return m_aoTexts[i]; }
    bool IsPrepared(int i) const { return m_abPrepared[i]; }

private:
    // The message object shows that text.
    void Give(int text);

    CDUX_ZOText m_oMessage;
    CQW_BaseVehicle* m_poCar;
    bool m_bEnabledFlag;
    CDUX_ZOTextEntry m_aoTexts[kNumTexts];
    bool m_abPrepared[kNumTexts];
    int m_iDamageRow;
};
