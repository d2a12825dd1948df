/*
 * Drives the car, driver and tiger bars from the vehicle's condition and nitro. SetInfo stores the
 * scales and resets the shown values, and Frame does nothing until it has run and the widget's
 * object is bound. Each frame then applies the display mode, reads the current values and redraws
 * a bar when its whole-number value differs from the one last shown; that difference also decides
 * whether the bar blinks.
 */
#include "Main/Overlay/Widgets/CQW_ZOGO_RPG.h"

#include <strings.h>

#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CQW_RaceView.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

namespace {

// Bars shown (1), hidden (0) or left (-1) by each display mode: car, driver, tiger.
constexpr int kModes = 9;
// Mode 1, for example, shows the car bar, hides the driver bar and leaves the tiger bar as it was.
const int kModeTable[kModes][CQW_ZOGO_RPG::kBars] = {
    {1, 1, -1}, {1, 0, -1}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {-1, -1, 0}, {0, 0, -1}, {1, 0, -1},
};

void Show(CQW_ZPlacedObj* obj, int show) {
    if (obj && show >= 0) obj->SetVisible(show != 0);
}

// A car condition as the bars count it: the fraction dropped after a small lift.
int32_t Rounded(float condition) { return static_cast<int32_t>(condition + 0.001f); }
// The level drawn: nothing below 0.01, at least one unit from there.
float Level(float condition) { return condition < 0.01f ? 0.0f : condition < 1.0f ? 1.0f : condition; }

}  // namespace

CQW_ZOGO_RPG::CQW_ZOGO_RPG()
    : CQW_ZFrameInterface(kName),
      m_aoBars{{"MOV_car_cond", "SHP_max", "SHP_not_avail", "SHP_cur_car"},
               {"MOV_driver_cond", "SHP_max", "SHP_not_avail", "SHP_cur_driver"},
               {"MOV_tiger", "SHP_max", "SHP_not_avail", "SHP_cur_tiger"}},
      m_iCareerMaxDriver(0), m_iDriverMax(0), m_iDriver(0), m_iDriverShown(0), m_iCarScale(0), m_iCar(0),
      m_iCarShown(-1), m_iNitroCapacity(0), m_iNitro(0), m_iNitroShown(0),
      m_poVehicle(nullptr), m_bActive(false), m_eMode(0) {
    m_oLessCar.SetName("SHP_less_car");
}

CQW_ZOGO_RPG::~CQW_ZOGO_RPG() {
    if (m_poObj && m_poObj->GetCallbackInterface() == this) m_poObj->SetHooks(nullptr, nullptr, nullptr);
}

// Takes the last value of the first rule row, or 0 when there is no game model or career.
float CQW_ZOGO_RPG::CareerMaxDriverCondition() {
    CDUX_GameModel* model = CQW_RaceView::GetGameModel();
    const CQW_RPG_System* career = model ? model->GetRPGSystem() : nullptr;
    return career ? career->GetGameParRules()[0][CQW_RPG_System::kNRuleValues - 1] : 0.0f;
}

// Missing components read as 0, so the bars run down to empty instead of keeping old values.
void CQW_ZOGO_RPG::UpdateValues() {
    const CQW_PlayComponent* play = m_poVehicle ? m_poVehicle->GetPlayComponent() : nullptr;
    const CQW_AIComponent* ai = m_poVehicle ? m_poVehicle->GetAIComponent() : nullptr;
    float max = 0.0f;
    m_iDriver = play ? static_cast<int32_t>(play->GetDriverCondition()) : 0;
    m_iCar = play ? Rounded(play->GetCarCondition(&max)) : 0;
    m_iNitro = ai ? static_cast<int32_t>(ai->GetNitro()) : 0;
}

void CQW_ZOGO_RPG::SetInfo(CQW_BaseVehicle* vehicle, CQW_ZView*) {
    m_poVehicle = vehicle;
    const CQW_PlayComponent* play = vehicle ? vehicle->GetPlayComponent() : nullptr;
    const sQW_RPGGameParameters* p = play ? play->GetRPGParameters() : nullptr;
    m_iCareerMaxDriver = static_cast<int32_t>(CareerMaxDriverCondition());
    m_iDriverMax = p ? static_cast<int32_t>(p->fDriverConditionMax) : 0;
    // Counted as the shown condition is: a maximum of 100 x 1.05 held in a float is 104.99999,
    // and a scale cut to 104 put the full starting condition of 105 above it.
    m_iCarScale = p ? Rounded(p->fCarConditionMax) : 0;
    m_iNitroCapacity = p ? static_cast<int32_t>(p->fVisionPoints) : 0;
    UpdateValues();
    m_iNitroShown = 0;
    m_iDriverShown = 0;
    // No real count is -1, so the first frame draws the car bar, and the rise test in Frame skips
    // this value so that it does not blink.
    m_iCarShown = -1;
    m_bActive = true;
}

bool CQW_ZOGO_RPG::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return false;
    if (strcasecmp(name, kName) == 0) return SetCallbackObj(obj);
    // The widget's own object must be bound first; until then everything else is turned away.
    if (!CQW_ZOGO_Bar::IsInside(obj, m_poObj)) return false;
    for (CQW_ZOGO_SpecialBar& bar : m_aoBars)
        if (bar.RegisterObj(obj, name)) {
            bar.PrepareBlink();
            return true;
        }
    // Tried only after all three bars have refused the object.
    if (!m_oLessCar.SetCallbackObj(obj)) return false;
    CQW_ZCXForm c = CQW_ZCXForm::Identity();
    c.sAlphaMult = 255;
    m_oLessCar.SetUserCXForm(c);
    obj->SetVisible(true);
    return true;
}

// Unlike the bars' SetSize, this puts no upper limit on the stretch.
void CQW_ZOGO_RPG::SetScaleX(CQW_ZOGOImage& picture, float x) {
    NOX::GMatrix2D m;
    m.m[0][0] = x;
    picture.SetUserMatrix(m);
}

// Needs a bound object, which Frame checks beforehand. While that object is hidden all three bars
// are hidden too; a mode outside the table leaves them as they are.
void CQW_ZOGO_RPG::ApplyMode() {
    const bool own = m_poObj->IsVisible();
    for (int b = 0; b < kBars; ++b) {
        CQW_ZPlacedObj* obj = m_aoBars[b].GetCallbackObj();
        if (!own) Show(obj, 0);
        else if (m_eMode >= 0 && m_eMode < kModes) Show(obj, kModeTable[m_eMode][b]);
    }
}

void CQW_ZOGO_RPG::Frame(float dt) {
    if (!m_bActive || !m_poObj) return;
    ApplyMode();
    const CQW_PlayComponent* play = m_poVehicle ? m_poVehicle->GetPlayComponent() : nullptr;
    float max = 0.0f;
    const float condition = play ? play->GetCarCondition(&max) : 0.0f;
    const float s = Level(condition);
    UpdateValues();
    const float scale = static_cast<float>(m_iCarScale);

    CQW_ZOGO_SpecialBar& car = m_aoBars[eBar_Car];
    // A count of 0 is redrawn every frame because the drawn level can still change beneath it: a
    // condition of 0.5 counts as 0 but is drawn as 1, and at 0.005 the level drops to 0.
    if (m_iCar != m_iCarShown || (m_iCar == 0 && m_iCarShown == 0)) {
        car.SetSize(Ratio(s, scale), CQW_ZOGO_Bar::ePic_Current);
        if (m_iCarShown != -1 && m_iCarShown < m_iCar && !car.IsBlinking()) car.ActivateBlinkEffect(kRiseToggles);
        float lost = Ratio(s, scale);
        // After a heavy loss the less-car picture keeps the old width, so the lost part shows
        // beside the current bar. Falling from 100 to 70 on a scale of 105, it stays at 100/105
        // while the bar shrinks to 70/105. The old count is needed here, so m_iCarShown is updated
        // last.
        if (Ratio(static_cast<float>(m_iCarShown - m_iCar), scale) >= kHeavyHit && m_oLessCar.GetCallbackObj())
            lost = Ratio(static_cast<float>(m_iCarShown), scale);
        SetScaleX(m_oLessCar, lost);
        m_iCarShown = m_iCar;
    }
    // Runs on every frame, outside the change test, so the bar gets its time even while the value
    // stands still.
    car.Frame(dt);

    CQW_ZOGO_SpecialBar& driver = m_aoBars[eBar_Driver];
    if (m_iDriver != m_iDriverShown) {
        // Compared before the shown value is overwritten, since afterwards a fall could no longer
        // be seen.
        if (m_iDriver < m_iDriverShown && !driver.IsBlinking()) driver.ActivateBlinkEffect(kFallToggles);
        m_iDriverShown = m_iDriver;
        const float career = static_cast<float>(m_iCareerMaxDriver);
        // Both pictures are measured against the career maximum: with a career maximum of 100, a
        // driver limited to 80 and now at 60 gets 0.8 for the maximum and 0.6 for the current
        // level.
        driver.SetSize(Min1(Ratio(static_cast<float>(m_iDriverMax), career)), CQW_ZOGO_Bar::ePic_Max);
        driver.SetSize(Min1(Ratio(static_cast<float>(m_iDriver), career)), CQW_ZOGO_Bar::ePic_Current);
    }
    driver.Frame(dt);

    CQW_ZOGO_SpecialBar& tiger = m_aoBars[eBar_Tiger];
    if (m_iNitro != m_iNitroShown) {
        if (m_iNitro < m_iNitroShown && tiger.GetCallbackObj() && !tiger.IsBlinking())
            tiger.ActivateBlinkEffect(kFallToggles);
        m_iNitroShown = m_iNitro;
        // The not-available picture is shrunk to nothing and the maximum drawn in full, because
        // nitro is measured against this vehicle's own capacity.
        tiger.SetSize(0.0f, CQW_ZOGO_Bar::ePic_NotAvail);
        tiger.SetSize(1.0f, CQW_ZOGO_Bar::ePic_Max);
        tiger.SetSize(Min1(Ratio(static_cast<float>(m_iNitro), static_cast<float>(m_iNitroCapacity))),
                      CQW_ZOGO_Bar::ePic_Current);
    }
    tiger.Frame(dt);
}
