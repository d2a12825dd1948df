/*
 * Moves a marker sideways by the car's distance from the guide spline and recolours the spline by
 * the same distance. Frame reads the distance from the car's AI component, writes the marker's
 * offset, then passes the blended colour to the graphics manager. The marker needs only the car,
 * while the colour also needs the selected race's challenge parameters and the running race.
 */
#include "Main/Overlay/Hud/CQW_ZOGOSplineDist.h"

#include <cmath>
#include <strings.h>

#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "Main/Career/CQW_RPG_ChallengePars.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CQW_RaceView.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_Bar.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

namespace {

// Each link of the career chain may be absent; any gap gives null, and Frame then leaves the
// spline's colour alone.
const CQW_RPG_ChallengePars* ChallengePars() {
    CDUX_GameModel* model = CQW_RaceView::GetGameModel();
    CQW_RPG_System* career = model ? model->GetRPGSystem() : nullptr;
    CQW_RPG_DynastyMode* dynasty = career ? career->GetDynastyMode() : nullptr;
    const CQW_RPG_Race* race = dynasty ? dynasty->GetSelectedRace() : nullptr;
    return race ? race->GetChallengePars() : nullptr;
}

unsigned char Channel(uint32_t colour, int shift) { return static_cast<unsigned char>((colour >> shift) & 0xFFu); }

// The word holds its fourth channel in the top byte: 0xFF102030 becomes GColor(0x10, 0x20, 0x30,
// 0xFF).
NOX::GColor FromWord(uint32_t c) { return NOX::GColor(Channel(c, 16), Channel(c, 8), Channel(c, 0), Channel(c, 24)); }

}  // namespace

CQW_ZOGOSplineDist::CQW_ZOGOSplineDist()
    : CQW_ZOGO_GenericChallengeObject(kName, false), m_poCar(nullptr), m_bShown(true) {
    m_oMarker.SetName("SHP_dist");
}

bool CQW_ZOGOSplineDist::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return false;
    if (strcasecmp(name, m_szName) == 0 && SetCallbackObj(obj)) {
        if (!m_bInUse) obj->SetEnabled(false);
        obj->SetVisible(true);
        return true;
    }
    if (!m_poObj || !CQW_ZOGO_Bar::IsInside(obj, m_poObj)) return false;
    return m_oMarker.SetCallbackObj(obj);
}

NOX::GColor CQW_ZOGOSplineDist::Colour(float distance, float okThreshold, float koThreshold, uint32_t ok,
                                       uint32_t ko) {
    // The side of the spline does not matter for the colour, only how far away the car is.
    const float a = std::fabs(distance);
    if (a < okThreshold) return FromWord(ok);
    if (a > koThreshold) return FromWord(ko);
    // Past both tests the distance lies between the thresholds, so the span is not negative and t
    // stays within 0 to 1.
    const float span = koThreshold - okThreshold;
    if (span == 0.0f) return FromWord(ok);
    const float t = (a - okThreshold) / span;
    // With thresholds 2 and 6, a distance of -3 gives t = 0.25, so a channel going from 0 to 200
    // becomes 50. Fractions are cut off, and the top byte is blended like the others.
    auto mix = [t, ok, ko](int shift) {
        return static_cast<unsigned char>((1.0f - t) * Channel(ok, shift) + t * Channel(ko, shift));
    };
    return NOX::GColor(mix(16), mix(8), mix(0), mix(24));
}

void CQW_ZOGOSplineDist::Frame(float) {
    CQW_ZPlacedObj* marker = m_oMarker.GetCallbackObj();
    const CQW_AIComponent* ai = m_poCar ? m_poCar->GetAIComponent() : nullptr;
    if (!m_bShown || !ai) {
        if (marker) marker->SetVisible(false);
        ShowObject(false);
        return;
    }
    const float d = ai->GetDistFromSpline();
    // Starting from the current matrix keeps its other cells; only the x offset changes.
    NOX::GMatrix2D m = m_oMarker.GetUserMatrix();
    // The sign is flipped and the offset cut to whole units: d = 2 gives -16.25, stored as -16.
    // Nothing limits it, so 16 m gives -130.
    m.m[3][0] = static_cast<float>(static_cast<int>(-d / kMetres * kUnits));
    m_oMarker.SetUserMatrix(m);
    const CQW_RPG_ChallengePars* pars = ChallengePars();
    CAbsRace* race = CQW_RaceView::GetRace();
    CQW_BaseVehicleManager* vehicles = race ? race->GetBaseVehicleMng() : nullptr;
    CQW_GraphicsManager* graphics = vehicles ? vehicles->GetGraphicsManager() : nullptr;
    if (!pars || !graphics) return;
    graphics->SetSplineColor(
        Colour(d, pars->fSplineThreshOk, pars->fSplineThreshKO, pars->uSplineColorOk, pars->uSplineColorKO));
}
