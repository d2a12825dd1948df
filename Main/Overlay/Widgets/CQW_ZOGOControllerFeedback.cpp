/*
 * Turns a picture by the player's steering input. Init looks up the player's limits and the two
 * input actions, and may leave either action null. Each frame, Frame passes their difference
 * through Steering, scales the result to degrees, moves the kept angle towards it and hands the
 * picture a rotation built from that angle. The matrix is a member of this object, so the
 * destructor has to withdraw it from the picture.
 */
#include "Main/Overlay/Widgets/CQW_ZOGOControllerFeedback.h"

#include <cmath>
#include <cstdlib>

#include "Engine/Input/CInputActionMap.h"
#include "Engine/Runtime/CEngine.h"
#include "GameLib/Race/CAbsRace.h"
#include "Core/Hash64.h"
#include "Main/App/IQW_App.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CQW_RaceView.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

namespace {
constexpr float kDegToRad = 0.017453292f;
}  // namespace

CQW_ZOGOControllerFeedback::CQW_ZOGOControllerFeedback(int player, const char* name)
    : CQW_ZFrameInterface(name), m_fAngleScale(kAngleScale), m_fAngle(0.0f), m_poLeft(nullptr), m_poRight(nullptr),
      m_iPlayer(player), m_fDeadZone(0.0f), m_fMaxSteering(127.0f) {
    m_oWheel.SetName("IMG_wheel");
}

CQW_ZOGOControllerFeedback::~CQW_ZOGOControllerFeedback() {
    if (CQW_ZPlacedObj* wheel = m_oWheel.GetCallbackObj()) wheel->SetUserTransform(nullptr);
    // The hooks are cleared only while the object still names this one as its interface, so
    // another owner's hooks stay in place.
    if (m_poObj && m_poObj->GetCallbackInterface() == this) m_poObj->SetHooks(nullptr, nullptr, nullptr);
}

void CQW_ZOGOControllerFeedback::Init() {
    CDUX_GameModel* model = CQW_RaceView::GetGameModel();
    CDUXSettings* settings = model ? model->GetSettings() : nullptr;
    const CDUXSettings::SGameOptionsCfg* options = settings ? settings->GetGameOptionsCfg() : nullptr;
    // With no options or a player index out of range, the constructor's limits stay: no dead zone
    // and full steering at 127.
    if (options && m_iPlayer >= 0 && m_iPlayer < CDUXSettings::kNPlayers) {
        m_fDeadZone = options->iDeadZoneAngle[m_iPlayer];
        m_fMaxSteering = options->iMaxSteeringAngle[m_iPlayer];
    }
    m_fAngleScale = kAngleScale;
    CQW_ZPlayer* player = IQW_App::s_poApp ? IQW_App::s_poApp->GetQuibPlayer() : nullptr;
    NOX::CEngine* engine = player ? player->GetEngine() : nullptr;
    NOX::CInputManager* input = engine ? engine->GetInputManager() : nullptr;
    // Cleared before the early returns below, so a repeated Init without input or map keeps no old
    // pointers and the steering reads as 0.
    m_poLeft = m_poRight = nullptr;
    if (!input) return;
    const int map = input->FindActionMap(CAbsRace::kGameActionMap, m_iPlayer);
    if (map < 0) return;
    const unsigned long long left = NOX::Hash64("LEFT"), right = NOX::Hash64("RIGHT");
    if (input->ActionExist(map, left)) m_poLeft = input->GetActionByHash(map, left);
    if (input->ActionExist(map, right)) m_poRight = input->GetActionByHash(map, right);
}

bool CQW_ZOGOControllerFeedback::RegisterObj(CQW_ZPlacedObj* obj) { return obj && m_oWheel.SetCallbackObj(obj); }

// Maps the range between the two limits linearly onto 0 to 127 and cuts off the fraction. With a
// dead zone of 27 and a maximum of 127, a difference of -77 gives 50 * 1.27 = 63.5, so -63. If the
// maximum is not above the dead zone, one of the two returns is taken first and the division is
// never reached with a zero or negative range.
int CQW_ZOGOControllerFeedback::Steering(int difference, float deadZone, float maxSteering) {
    const int a = std::abs(difference);
    const int sign = difference < 0 ? -1 : 1;
    if (static_cast<float>(a) <= deadZone) return 0;
    if (static_cast<float>(a) >= maxSteering) return kFullSteering * sign;
    const float perUnit = static_cast<float>(kFullSteering) / (maxSteering - deadZone);
    return sign * static_cast<int>((static_cast<float>(a) - deadZone) * perUnit);
}

void CQW_ZOGOControllerFeedback::Frame(float) {
    CAbsRace* race = CQW_RaceView::GetRace();
    CQW_ZPlacedObj* wheel = m_oWheel.GetCallbackObj();
    if ((race && race->IsInPause()) || !wheel) return;
    const int d = (m_poRight ? m_poRight->m_iValue : 0) - (m_poLeft ? m_poLeft->m_iValue : 0);
    const float target = static_cast<float>(Steering(d, m_fDeadZone, m_fMaxSteering)) * m_fAngleScale;
    // The step is per frame and ignores the elapsed time. From 0 towards 90 degrees the angle goes
    // to 27, then 45.9; it stops once the gap is a degree or less, so it may rest slightly off the
    // target.
    if (std::fabs(target - m_fAngle) > kStill) m_fAngle += kFollow * (target - m_fAngle);
    const float a = m_fAngle * kDegToRad;
    const float c = std::cos(a), s = std::sin(a);
    m_oRotation.SetIdentity();
    m_oRotation.m[0][0] = c;
    m_oRotation.m[0][1] = s;
    m_oRotation.m[1][0] = -s;
    m_oRotation.m[1][1] = c;
    wheel->SetUserTransform(&m_oRotation);
}
