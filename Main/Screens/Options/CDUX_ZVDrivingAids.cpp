/*
 * Shows five two-way driving options as switches and keeps the edits in the switches themselves,
 * with no separate copy. The constructor turns the options into switch rows, RegisterObj routes
 * each arrow and value to its switch, and StepFocused steps the one in focus. IsUnchanged and
 * MakeChanges both translate between rows and options, so they must agree with the constructor on
 * which options are stored the other way round.
 */
#include "Main/Screens/Options/CDUX_ZVDrivingAids.h"

#include "Core/NoxNew.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Screens/Options/OptionPageSupport.h"

namespace {

const CDUX_ZVTextMenu::SMenuButton kButtons[CDUX_ZVDrivingAids::eSettings] = {
    {"BTN_transm", 0xF48B}, {"BTN_traction", 0xF48C}, {"BTN_ghost", 0xF48D}, {"BTN_abs", 0xF48E}, {"BTN_units", 0xF48F}};
// Has the order of kButtons and of the switches: the index AncestorIndex returns is used directly
// on m_apoSwitches.
const char* const kNames[CDUX_ZVDrivingAids::eSettings] = {"BTN_transm", "BTN_traction", "BTN_ghost", "BTN_abs",
                                                           "BTN_units"};
const CDUX_ZVTextMenu::SLayout kLayout = {kButtons, CDUX_ZVDrivingAids::eSettings, "DRIVING_AIDS", "DRIVING_AIDS_DESC",
                                          false, nullptr, nullptr, "TXT_btn_title"};

// Brings a value down to on or off, so that an option stored as 2 still equals a switch standing
// at 1.
bool On(int value) { return value != 0; }

}  // namespace

CDUX_ZVDrivingAids::CDUX_ZVDrivingAids(CQW_ZFlashFile* file, int* focusStore)
    : CDUX_ZVOptionPage(file, focusStore, kLayout) {
    for (CDUX_ZOLabelSwitch*& control : m_apoSwitches) control = NOX_NEW CDUX_ZOLabelSwitch(this, "BTN_DX", "BTN_SX", "TXT_menu");
    CDUXSettings* settings = Settings();
    // May be null when there are no settings; each value below then falls to 0, which means off,
    // and km/h for the units.
    const CDUXSettings::SGameOptionsCfg* options = settings ? settings->GetGameOptionsCfg() : nullptr;
    // The ghost car and the unit are stored the other way round: 0 shows the ghost, and
    // km/h (row 0) is a non-zero iSpeedUnitInKmh.
    const int values[eSettings] = {options && options->bAutoTransmission ? 1 : 0,
                                   options && options->bTractionControl ? 1 : 0,
                                   options && options->iNotGhostCar == 0 ? 1 : 0, options && options->bAbs ? 1 : 0,
                                   options && options->iSpeedUnitInKmh == 0 ? 1 : 0};
    for (int i = 0; i < eSettings; ++i)
        m_apoSwitches[i]->Configure(i == eUnits ? "MEASURE_UNITS" : "OFF_ON", 2, values[i], true, 0, 1, 1);
}

CDUX_ZVDrivingAids::~CDUX_ZVDrivingAids() {
    for (CDUX_ZOLabelSwitch*& control : m_apoSwitches) NOX::NOX_SAFE_DELETE(control);
}

bool CDUX_ZVDrivingAids::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (obj && OptionPage::IsSwitchPart(name)) {
        // Every setting's arrows and value carry the same names: the button around them
        // says whose they are.
        const int i = OptionPage::AncestorIndex(obj, kNames, eSettings);
        // A part that has no known button around it, or that its switch refuses, goes on to the
        // base page.
        if (i >= 0 && m_apoSwitches[i]->SetCallBackObj(obj, name)) return true;
    }
    return CDUX_ZVOptionPage::RegisterObj(obj, name);
}

bool CDUX_ZVDrivingAids::StepFocused(int direction) {
    const int i = OptionPage::FocusedButton(m_apoButtons, eSettings, m_poNavigation);
    if (i < 0) return false;
    OptionPage::StepSwitch(*m_apoSwitches[i], direction);
    return true;
}

bool CDUX_ZVDrivingAids::IsUnchanged(CDUXSettings& settings) {
    const CDUXSettings::SGameOptionsCfg& o = *settings.GetGameOptionsCfg();
    const int v[eSettings] = {m_apoSwitches[0]->GetValue(), m_apoSwitches[1]->GetValue(), m_apoSwitches[2]->GetValue(),
                              m_apoSwitches[3]->GetValue(), m_apoSwitches[4]->GetValue()};
    // Equal means unchanged for the options stored straight, different means unchanged for the two
    // stored the other way round. With iNotGhostCar at 0 and the ghost switch at 1, the sides are
    // false and true, so the ghost is unchanged.
    return On(o.bAutoTransmission) == On(v[eTransmission]) && On(o.bAbs) == On(v[eAbs]) &&
           On(o.bTractionControl) == On(v[eTraction]) && On(o.iNotGhostCar) != On(v[eGhost]) &&
           On(o.iSpeedUnitInKmh) != On(v[eUnits]);
}

void CDUX_ZVDrivingAids::MakeChanges(CDUXSettings& settings) {
    // Nothing is applied: the race reads these options when it is made.
    CDUXSettings::SGameOptionsCfg* o = settings.GetGameOptionsCfg();
    o->bAutoTransmission = On(m_apoSwitches[eTransmission]->GetValue()) ? 1 : 0;
    o->bTractionControl = On(m_apoSwitches[eTraction]->GetValue()) ? 1 : 0;
    // The ghost and the units are turned back here, the reverse of the constructor: the ghost
    // switch at 1 stores 0, and units row 0 stores 1 for km/h.
    o->iNotGhostCar = On(m_apoSwitches[eGhost]->GetValue()) ? 0 : 1;
    o->bAbs = On(m_apoSwitches[eAbs]->GetValue()) ? 1 : 0;
    o->iSpeedUnitInKmh = On(m_apoSwitches[eUnits]->GetValue()) ? 0 : 1;
}
