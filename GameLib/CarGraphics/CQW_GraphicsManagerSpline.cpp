// The graphics manager's drawn guide shapes: the ribbon along the guidance spline that a
// race may ask for, and the lines across the track at a speed challenge's check points.
// Both live among the race world's cars; the ribbon is drawn untested (render mask 8),
// the lines never by the world's passes (mask 16).
#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/World/CWorld.h"
#include "GameLib/CarGraphics/CQW_DrawableLine.h"
#include "GameLib/CarGraphics/CQW_DrawableSpline.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/CarGraphics/IQW_SelectedRaceGuide.h"
#include "GameLib/World/CGameWorld.h"

IQW_SelectedRaceGuide* IQW_SelectedRaceGuide::s_poAppInstance = nullptr;

namespace {

const NOX::GColor kDefaultSplineColour(255, 255, 255, 128);
const NOX::GColor kCheckPointLineColour(200, 200, 200, 120);

NOX::CObjects3dManager* CarsList(NOX::CGameWorld* world) {
    return world && world->GetDynamicWorld() ? world->GetDynamicWorld()->GetObjects3dManager() : nullptr;
}

}  // namespace

void CQW_GraphicsManager::ReleaseDrawShapes() {
    // The world may be gone already: only the manager's own references are given back.
    NOX::Release(m_poDrawSpline);
    NOX::Release(m_poDrawLine);
}

void CQW_GraphicsManager::CreateDrawLine() {
    // Only a race world has the cars' list the line belongs to.
    const bool raceWorld = m_poWorld && m_poWorld->GetClassId() == NOX::CGameWorld::kClassId;
    NOX::CObjects3dManager* cars = raceWorld ? CarsList(m_poWorld) : nullptr;
    if (m_poDrawLine) {
        if (cars) cars->Remove(m_poDrawLine);
        NOX::Release(m_poDrawLine);
    }
    if (!cars) return;
    m_poDrawLine = NOX_NEW NOX::CQW_DrawableLine;
    if (m_poDrawLine) cars->Add(m_poDrawLine);
}

void CQW_GraphicsManager::SetDrawMasks() {
    if (!m_poWorld) return;
    NOX::sFastRenderDynModels& lists = m_poWorld->GetFastRenderDynModels();
    for (unsigned long i = 0; i < lists.m_aModels.size() && i < lists.m_aModelFlags.size(); ++i) {
        const NOX::CObject3d* model = lists.m_aModels[i];
        if (model && model == m_poDrawSpline) lists.m_aModelFlags[i] = NOX::sFastRenderDynModels::kInViewGuide;
        if (model && model == m_poDrawLine) lists.m_aModelFlags[i] = NOX::sFastRenderDynModels::kSkipGuide;
    }
}

bool CQW_GraphicsManager::CreateDrawSpline(bool useGiven, float width, float height, const NOX::GColor* colour) {
    NOX::CObjects3dManager* cars = CarsList(m_poWorld);
    if (!cars || !m_poSplineInfo || m_iNumSplineInfo < 1) return false;
    NOX::GColor look = colour ? *colour : kDefaultSplineColour;
    if (!useGiven) {
        // Without a selected career race there are no values to draw it with.
        const IQW_SelectedRaceGuide* guide = IQW_SelectedRaceGuide::GetAppInstance();
        if (!guide || !guide->GetGuideSpline(width, height)) {
            NOX::CLog::OnConsole("CQW_GraphicsManager: no career race gives the guide spline's size\n");
            return false;
        }
        look = kDefaultSplineColour;
    }
    if (m_poDrawSpline) {
        cars->Remove(m_poDrawSpline);
        NOX::Release(m_poDrawSpline);
    }
    m_poDrawSpline = NOX_NEW NOX::CQW_DrawableSpline;
    if (!m_poDrawSpline) return false;
    cars->Add(m_poDrawSpline);
    return m_poDrawSpline->MakeSpline(m_poSplineInfo, m_poWorld, "DrawSpline", look, width, height, m_iNumSplineInfo);
}

void CQW_GraphicsManager::SetSplineColor(const NOX::GColor& colour) {
    if (m_poDrawSpline) m_poDrawSpline->SetColor(colour);
}

void CQW_GraphicsManager::MakeCheckPointLines(const float* distances, int count) {
    if (!m_poDrawLine || !distances || count < 1) return;
    m_poDrawLine->MakeLine(kCheckPointLineWidth, kCheckPointLineHeight, distances, count, kCheckPointLineColour,
                           m_poObstacleManager, m_poSplineInfo, m_iNumSplineInfo);
}
