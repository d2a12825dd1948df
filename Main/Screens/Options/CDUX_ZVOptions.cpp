/*
 * Adapts the text-button menu to two special buttons: video, hidden at construction, and wheel,
 * held in its alternative look. Because a button can have a different object for each look, the
 * menu's description table must point at the object of the look now showing; registration fills it
 * and each frame renews the wheel's entry.
 */
#include "Main/Screens/Options/CDUX_ZVOptions.h"

#include <strings.h>

namespace {

const CDUX_ZVTextMenu::SMenuButton kButtons[CDUX_ZVOptions::eButtons] = {
    {"BTN_credits", 0xF3CB},   {"BTN_audio", 0xF3CC},   {"BTN_lang", 0xF3CD}, {"BTN_wheel", 0xF3CE},
    {"BTN_driv_aids", 0xF3CF}, {"BTN_control", 0xF3D0}, {"BTN_video", 0xF3D1}};
const CDUX_ZVTextMenu::SLayout kLayout = {kButtons, CDUX_ZVOptions::eButtons, "OPTIONS", "OPTIONS_DESC", false,
                                          nullptr, nullptr, nullptr};
const char* const kWheelLook = "BTN_wheel_dis";

CQW_ZCallbackObj* CurrentObject(const CDUX_MSTextBtn* button) {
    const CQW_ZCallbackInterface* cb = button ? button->GetCBInterface() : nullptr;
    return cb ? cb->GetCallbackObj() : nullptr;
}

}  // namespace

CDUX_ZVOptions::CDUX_ZVOptions(CQW_ZFlashFile* file, int* focusStore) : CDUX_ZVTextMenu(file, focusStore, kLayout) {
    m_apoButtons[eVideo]->SetVisible(false);
    m_apoButtons[eWheel]->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_1, kWheelLook, true, true);
}

void CDUX_ZVOptions::TakeMenuObj(int i, CQW_ZCallbackObj* obj, const char*) {
    if (obj == CurrentObject(m_apoButtons[i])) m_apoDescObjects[i] = obj;
}

bool CDUX_ZVOptions::FlashesConfirm(const char* name) const {
    return IsButtonName(name) && strcasecmp(name, kWheelLook) != 0;
}

void CDUX_ZVOptions::Frame(float dt) {
    CDUX_MSTextBtn* wheel = m_apoButtons[eWheel];
    wheel->ChangeStatusTo(CDUX_ZOAbsMultiStatBtn::eSTATE_1);
    // Read after the status change, so the entry gets the object of the look just set, and before
    // the base class's frame, so that frame already works with it.
    if (CQW_ZCallbackObj* look = CurrentObject(wheel)) m_apoDescObjects[eWheel] = look;
    CDUX_ZVTextMenu::Frame(dt);
}
