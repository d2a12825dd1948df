/*
 * Turns a needle picture to show a value on a dial. SetInfo takes placement, angles and the bottom
 * of the scale from the career car and the top from the engine, then SetScale reduces them to
 * degrees per unit. Frame turns the value into an angle and a matrix, which it hands to the bound
 * object.
 */
#include "Main/Overlay/CQW_ZOGO_Needle.h"

#include <cmath>

#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Main/Career/CQW_RPG_Car.h"
#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CQW_RaceView.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

CQW_ZOGO_Needle::CQW_ZOGO_Needle(const char* name)
    : CQW_ZFrameInterface(name), m_poVehicle(nullptr), m_fPosX(0.0f), m_fPosY(0.0f), m_fPivotX(0.0f),
      m_fPivotY(0.0f), m_fStartAngle(0.0f), m_fEndAngle(0.0f), m_fLow(0.0f), m_fHigh(0.0f), m_fDegreesPerUnit(0.0f),
      m_fAngle(0.0f) {}

CQW_ZOGO_Needle::~CQW_ZOGO_Needle() {
    // Frame gave the object the address of the member m_oCurrent, so the pointer is taken back
    // before that member goes. The hooks are cleared only while the object still names this needle
    // as its interface.
    if (!m_poObj) return;
    m_poObj->SetUserTransform(nullptr);
    if (m_poObj->GetCallbackInterface() == this) m_poObj->SetHooks(nullptr, nullptr, nullptr);
}

const CQW_RPG_Car* CQW_ZOGO_Needle::SelectedCar() {
    CDUX_GameModel* model = CQW_RaceView::GetGameModel();
    CQW_RPG_System* rpg = model ? model->GetRPGSystem() : nullptr;
    const CQW_RPG_Race* race = rpg ? rpg->GetDynastyMode()->GetSelectedRace() : nullptr;
    return race ? rpg->GetDUXCars()->GetCarOfType(race->GetCarModelId()) : nullptr;
}

void CQW_ZOGO_Needle::SetScale(float pivotX, float pivotY, float start, float end) {
    m_fPivotX = pivotX;
    m_fPivotY = pivotY;
    m_oBase.SetIdentity();
    m_oBase.m[3][0] = pivotX;
    m_oBase.m[3][1] = pivotY;
    m_fStartAngle = start;
    m_fEndAngle = end;
    // A scale without extent (a top at the floor, an empty nitro tank) would divide by
    // zero and hand the picture a matrix of NaNs: the needle stays at its start angle.
    const float perUnit = (end - start) / (m_fHigh - m_fLow);
    m_fDegreesPerUnit = std::isfinite(perUnit) ? perUnit : 0.0f;
}

void CQW_ZOGO_Needle::SetInfo(CQW_BaseVehicle* vehicle) {
    m_poVehicle = vehicle;
    const CQW_RPG_Car* car = SelectedCar();
    if (!car) return;
    m_fPosX = car->fRPMPosX;
    m_fPosY = 0.933333f * (car->fRPMPosY / CQW_ZPlayerCfg::s_vLogicalSize.y) + 0.025f;
    m_fLow = car->fRPMFloor;
    if (CQW_PhysicsComponent* physics = vehicle ? vehicle->GetPhysicsComponent() : nullptr) {
        m_fHigh = physics->m_oEngine.m_oProperties.fRpmLimiter * kRadToRpm;
        const int whole = static_cast<int>(m_fHigh);
        // Rounds the top up to the next full thousand: 7200 leaves a remainder of 200 and becomes
        // (7 + 1) * 1000 = 8000, while 7000 stays as it is.
        if (whole % 1000 != 0) m_fHigh = static_cast<float>((whole / 1000 + 1) * 1000);
    }
    // Comes last because SetScale divides by the difference of m_fHigh and m_fLow.
    SetScale(car->fRPMPivotX, car->fRPMPivotY, car->fRPMRestAngle, car->fRPMRedlineAngle);
}

float CQW_ZOGO_Needle::Value() const {
    const CQW_PhysicsComponent* physics = m_poVehicle ? m_poVehicle->GetPhysicsComponent() : nullptr;
    return physics ? physics->GetRpm() * kRadToRpm : 0.0f;
}

void CQW_ZOGO_Needle::Frame(float) {
    if (!m_poObj) return;
    float value = Value();
    if (value < m_fLow) value = m_fLow;
    // With a scale of 1000 to 8000 and angles of -120 to 120, a unit is 240 / 7000 degrees, so
    // 4500 gives -120 + 3500 * 240 / 7000 = 0. Only the low end is clamped; a value above the top
    // turns past the end angle.
    m_fAngle = m_fStartAngle + m_fDegreesPerUnit * (value - m_fLow);
    const float a = m_fAngle * kDegToRad;
    const float c = std::cos(a), s = std::sin(a);
    NOX::GMatrix2D turn;
    turn.m[0][0] = c;
    turn.m[0][1] = s;
    turn.m[1][0] = -s;
    turn.m[1][1] = c;
    turn.m[3][0] = m_fPosX;
    turn.m[3][1] = m_fPosY;
    // The pivot offset is the left factor, the rotation with the dial position the right one;
    // swapping them would give another placement.
    m_oCurrent = m_oBase * turn;
    m_poObj->SetUserTransform(&m_oCurrent);
}
