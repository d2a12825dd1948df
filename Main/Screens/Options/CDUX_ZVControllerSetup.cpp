/*
 * Keeps a working copy of both players' controller options in m_asPending and edits it through one
 * set of switches. The constructor fills the copy from the options, StepFocused steps the focused
 * switch and either shows another player's values or stores the switches for the current one, and
 * MakeChanges writes the copies back. The port switch alone decides whose copy is on screen, so
 * the switches must be reloaded whenever it moves. Until MakeChanges runs, the steps made here
 * leave the options untouched.
 */
#include "Main/Screens/Options/CDUX_ZVControllerSetup.h"

#include <cmath>
#include <cstdio>

#include "Core/NoxNew.h"
#include "Main/Screens/Options/OptionPageSupport.h"

namespace {

const CDUX_ZVTextMenu::SMenuButton kButtons[CDUX_ZVControllerSetup::eSettings] = {{"BTN_contr_port", 0xF4A9},
                                                                                  {"BTN_vibration", 0xF4AA},
                                                                                  {"BTN_contr_layout", 0xF4AB},
                                                                                  {"BTN_steerangle", 0xF4AC},
                                                                                  {"BTN_deathzone", 0xF4AD}};
const CDUX_ZVTextMenu::SLayout kLayout = {kButtons, CDUX_ZVControllerSetup::eSettings, "CONTROLLER_SETUP",
                                          "CONTROLLER_SETUP_DESC", true, nullptr, nullptr, "TXT_btn_title"};
// The ancestors that route an arrow or value object: the unavailable looks first (the
// disabled switches 0 and 1), then the five settings (switches 0 to 4).
const char* const kRoutes[] = {"BTN_steerangle_dis", "BTN_deathzone_dis", "BTN_contr_port", "BTN_vibration",
                               "BTN_contr_layout",   "BTN_steerangle",    "BTN_deathzone"};
// Has to equal the number of names in kRoutes, since AncestorIndex is told the length and cannot
// see it.
constexpr int kRouteCount = 7;

// An angle of the options as its switch shows it: the nearest whole degree, so that an
// angle stored a hair under a whole number (44.99998) is not shown one degree short.
int ShownAngle(float degrees) { return std::isfinite(degrees) ? static_cast<int>(std::lround(degrees)) : 0; }

// A switch's text key, number of values and the first and last of them. The count is last - first
// + 1: the steering angle runs from 30 to 90, which makes 61 values, and the dead zone from 0 to
// 30, which makes 31.
struct SSwitchConfig {
    const char* szKey;
    int iCount, iFirst, iLast;
};
const SSwitchConfig kConfigs[CDUX_ZVControllerSetup::eSettings] = {
    {nullptr, 2, 1, 2}, {"OFF_ON", 2, 0, 1}, {"CONTROLLER_NAMES", 5, 0, 4}, {nullptr, 61, 30, 90}, {nullptr, 31, 0, 30}};

}  // namespace

CDUX_ZVControllerSetup::CDUX_ZVControllerSetup(CQW_ZFlashFile* file, int* focusStore)
    : CDUX_ZVOptionPage(file, focusStore, kLayout) {
    m_apoButtons[eSteerAngle]->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_1, "BTN_steerangle_dis", true, false);
    m_apoButtons[eDeadZone]->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_1, "BTN_deathzone_dis", true, false);
    for (CDUX_ZOLabelSwitch*& control : m_apoSwitches)
        control = NOX_NEW CDUX_ZOLabelSwitch(this, "BTN_DX", "BTN_SX", "TXT_menu");
    for (CDUX_ZOLabelSwitch*& control : m_apoDisabledSwitches)
        control = NOX_NEW CDUX_ZOLabelSwitch(this, "BTN_DX", "BTN_SX", "TXT_menu");

    CDUXSettings* settings = Settings();
    const CDUXSettings::SGameOptionsCfg* options = settings ? settings->GetGameOptionsCfg() : nullptr;
    for (int p = 0; p < CDUXSettings::kNPlayers; ++p) {
        // The option says "not vibration" while the page holds "vibration", so a stored 0 becomes
        // 1 here. Without options each player starts with vibration off, layout 0, a steering
        // angle of 90 and no dead zone.
        SPending& pending = m_asPending[p];
        pending.bVibration = options && options->iNotVibration[p] == 0 ? 1 : 0;
        pending.iLayout = options ? options->iControllerCfg[p] : 0;
        pending.fSteerAngle = options ? options->iMaxSteeringAngle[p] : 90.0f;
        pending.fDeadZone = options ? options->iDeadZoneAngle[p] : 0.0f;
    }
    if (settings) settings->SetCurrentController(0);

    const SPending& first = m_asPending[0];
    // In the order of ESetting, because the loop below pairs values[i] with kConfigs[i]. The port
    // shows 1 for player index 0.
    const int values[eSettings] = {1, first.bVibration, first.iLayout, ShownAngle(first.fSteerAngle),
                                   ShownAngle(first.fDeadZone)};
    for (int i = 0; i < eSettings; ++i) {
        const SSwitchConfig& c = kConfigs[i];
        m_apoSwitches[i]->Configure(c.szKey, c.iCount, values[i], true, c.iFirst, c.iLast, 1);
    }
    // The two unavailable looks take the configuration of the angles they stand for: i = 0 is
    // eSteerAngle and i = 1 is eDeadZone.
    for (int i = 0; i < kDisabledLooks; ++i) {
        const SSwitchConfig& c = kConfigs[eSteerAngle + i];
        m_apoDisabledSwitches[i]->Configure(c.szKey, c.iCount, values[eSteerAngle + i], true, c.iFirst, c.iLast, 1);
    }
    for (int j = 0; j < kLayouts; ++j) {
        // Room for any int: the compiler cannot see that j stays below kLayouts.
        char name[24];
        // The clips are numbered from 1 and the layouts from 0, so layout 0 gets "MOV_layout1".
        std::snprintf(name, sizeof name, "MOV_layout%d", j + 1);
        m_apoLayouts[j] = NOX_NEW CQW_ZMovieInterface(name);
    }
}

CDUX_ZVControllerSetup::~CDUX_ZVControllerSetup() {
    for (CDUX_ZOLabelSwitch*& control : m_apoSwitches) NOX::NOX_SAFE_DELETE(control);
    for (CDUX_ZOLabelSwitch*& control : m_apoDisabledSwitches) NOX::NOX_SAFE_DELETE(control);
    for (CQW_ZMovieInterface*& picture : m_apoLayouts) NOX::NOX_SAFE_DELETE(picture);
}

bool CDUX_ZVControllerSetup::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (obj && OptionPage::IsSwitchPart(name)) {
        // Every setting's arrows and value carry the same names: the look around them
        // says whose they are.
        const int route = OptionPage::AncestorIndex(obj, kRoutes, kRouteCount);
        // Routes 0 and 1 are the unavailable looks; from 2 on, taking off kDisabledLooks gives the
        // setting. "BTN_contr_layout" is route 4, and 4 - 2 = 2 is eLayout. The order of kRoutes
        // must therefore follow ESetting after its first two names.
        CDUX_ZOLabelSwitch* control = route < 0                 ? nullptr
                                      : route < kDisabledLooks ? m_apoDisabledSwitches[route]
                                                                : m_apoSwitches[route - kDisabledLooks];
        if (control && control->SetCallBackObj(obj, name)) return true;
    }
    // The layout pictures are tried last, once neither a switch nor the base page has taken the
    // object.
    if (CDUX_ZVOptionPage::RegisterObj(obj, name)) return true;
    for (CQW_ZMovieInterface* picture : m_apoLayouts)
        if (obj && picture->SetCallbackObj(obj)) return true;
    return false;
}

void CDUX_ZVControllerSetup::TakeMenuObj(int i, CQW_ZCallbackObj* obj, const char* name) {
    // A switch part that no switch accepted still reaches the base through RegisterObj, so it is
    // filtered out here.
    if (!OptionPage::IsSwitchPart(name)) CDUX_ZVOptionPage::TakeMenuObj(i, obj, name);
}

void CDUX_ZVControllerSetup::ShowLayout(int layout) {
    // Goes through all the pictures, so the one shown before is hidden in the same pass. A layout
    // outside 0 to 4 would hide them all.
    for (int j = 0; j < kLayouts; ++j) m_apoLayouts[j]->SetVisible(j == layout);
    const bool angles = layout == 0;
    for (int i : {eSteerAngle, eDeadZone}) {
        // Visibility and navigation are set together so that the focus cannot land on a hidden
        // angle.
        m_apoButtons[i]->SetVisible(angles);
        m_apoButtons[i]->SetNavigable(angles);
    }
}

// Loads one player's copy into the switches. The player indexes m_asPending unchecked, so the
// caller must pass a valid one, as StepFocused does. The port switch is left alone because its
// value chose the player.
void CDUX_ZVControllerSetup::ShowPlayer(int player) {
    const SPending& p = m_asPending[player];
    m_apoSwitches[eVibration]->SetValue(p.bVibration);
    m_apoSwitches[eLayout]->SetValue(p.iLayout);
    m_apoSwitches[eSteerAngle]->SetValue(ShownAngle(p.fSteerAngle));
    m_apoSwitches[eDeadZone]->SetValue(ShownAngle(p.fDeadZone));
    for (int i = eVibration; i < eSettings; ++i) m_apoSwitches[i]->UpdateText();
    ShowLayout(p.iLayout);
}

void CDUX_ZVControllerSetup::Frame(float dt) {
    // This waits for the first frame because the pictures have no clips yet when the constructor
    // makes them; RegisterObj attaches those later.
    if (!m_bFirstFrameDone) {
        m_bFirstFrameDone = true;
        ShowLayout(m_asPending[0].iLayout);
    }
    CDUX_ZVOptionPage::Frame(dt);
}

bool CDUX_ZVControllerSetup::StepFocused(int direction) {
    const int i = OptionPage::FocusedButton(m_apoButtons, eSettings, m_poNavigation);
    if (i < 0) return false;
    OptionPage::StepSwitch(*m_apoSwitches[i], direction);
    // The port switch counts from 1 and the players from 0, so port 2 is player 1.
    const int player = m_apoSwitches[ePort]->GetValue() - 1;
    if (player < 0 || player >= CDUXSettings::kNPlayers) return true;
    // This must return before the store below: the other switches held the previous player's
    // values when the port moved, and the new player's own are loaded instead.
    if (i == ePort) {
        ShowPlayer(player);
        return true;
    }
    // All four values are read back whichever was stepped, so the angles become whole degrees:
    // 44.99998, shown as 45, is kept as 45.0.
    SPending& p = m_asPending[player];
    p.bVibration = m_apoSwitches[eVibration]->GetValue() != 0 ? 1 : 0;
    p.iLayout = static_cast<int8_t>(m_apoSwitches[eLayout]->GetValue());
    p.fSteerAngle = static_cast<float>(m_apoSwitches[eSteerAngle]->GetValue());
    p.fDeadZone = static_cast<float>(m_apoSwitches[eDeadZone]->GetValue());
    if (i == eLayout) ShowLayout(p.iLayout);
    return true;
}

bool CDUX_ZVControllerSetup::IsUnchanged(CDUXSettings& settings) {
    const CDUXSettings::SGameOptionsCfg& o = *settings.GetGameOptionsCfg();
    for (int p = 0; p < CDUXSettings::kNPlayers; ++p) {
        // The vibration test compares opposite meanings: a pending 1 matches a stored 0. The
        // angles are compared exactly, which works for untouched values because they are plain
        // copies of the options.
        const SPending& v = m_asPending[p];
        if ((v.bVibration != 0) != (o.iNotVibration[p] == 0) || v.iLayout != o.iControllerCfg[p] ||
            v.fDeadZone != o.iDeadZoneAngle[p] || v.fSteerAngle != o.iMaxSteeringAngle[p])
            return false;
    }
    return true;
}

void CDUX_ZVControllerSetup::MakeChanges(CDUXSettings& settings) {
    CDUXSettings::SGameOptionsCfg* o = settings.GetGameOptionsCfg();
    for (int p = 0; p < CDUXSettings::kNPlayers; ++p) {
        const SPending& v = m_asPending[p];
        // Turned round again on the way out: vibration on is stored as 0.
        o->iNotVibration[p] = v.bVibration ? 0 : 1;
        o->iControllerCfg[p] = v.iLayout;
        o->iDeadZoneAngle[p] = v.fDeadZone;
        o->iMaxSteeringAngle[p] = v.fSteerAngle;
    }
    // Each changed layout's map is loaded and each pad's rumble switched.
    settings.ApplyCfgChanges();
}
