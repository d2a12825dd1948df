/*
 * Opens the gauge movie for a vehicle and keeps its widgets up to date. Load obtains the view from
 * the player and hands the vehicle to the lamps, speed and gear; RegisterObj shares the movie's
 * objects out among the widgets; Frame then feeds them from the vehicle. The needles get their
 * scale on the first Frame, since the vehicle is set only after construction.
 */
#include "Main/Overlay/CQW_ZVGOGauge.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Main/App/IQW_App.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CQW_Layout.h"
#include "Main/Overlay/CQW_RaceView.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

CQW_ZVGOGauge::CQW_ZVGOGauge(CQW_ZFlashFile* file)
    : CQW_ZView(file), m_bNeedlesSetUp(true), m_poVehicle(nullptr), m_uiHandle(0), m_bVisible(true) {
    m_oBar.SetName("IMG_barra_digitale");
    if (!m_poFile) return;
    if (CQW_ZDisplayList* list = m_poFile->GetDisplayList()) list->SetStaticTexts(true);
    // A locked navigation is what an accepted transition leaves: nothing queues another.
    if (CQW_ZNavigationMng* navigation = m_poFile->GetNavigationMng()) {
        navigation->SetActive(false);
        navigation->SetLocked(true);
        navigation->SetDisabledAllPads();
    }
    m_poFile->SetLayer(CQW_ZFlashFile::eLAYER_0);
}

CQW_ZVGOGauge::~CQW_ZVGOGauge() {
    m_poVehicle = nullptr;
    m_uiHandle = 0;
}

CQW_ZVGOGauge* CQW_ZVGOGauge::Load(CQW_BaseVehicle* vehicle) {
    CQW_ZPlayer* player = IQW_App::s_poApp ? IQW_App::s_poApp->GetQuibPlayer() : nullptr;
    CDUX_GameModel* model = CQW_RaceView::GetGameModel();
    const char* gauge = model ? model->GetGaugeName() : nullptr;
    if (!player || !gauge) return nullptr;
    char name[64];
    std::snprintf(name, sizeof name, "%s%s.vxf", kPrefix, gauge);
    const uint32_t handle = player->Load(name);
    CQW_ZFlashFile* movie = handle ? player->GetFile(handle) : nullptr;
    // The view belongs to the loaded movie, so the cast both finds it and checks that it is a
    // gauge; a failed load ends in the same null.
    CQW_ZVGOGauge* view = movie ? dynamic_cast<CQW_ZVGOGauge*>(movie->GetView()) : nullptr;
    if (!view) {
        // A movie without the gauge's view cannot be driven: it goes again.
        if (handle) player->Unload(handle);
        return nullptr;
    }
    if (CQW_ZDisplayList* list = movie->GetDisplayList()) list->SetBackgroundPainting(false);
    view->m_poVehicle = vehicle;
    view->m_oAbs.SetVehicle(vehicle);
    view->m_oTcs.SetVehicle(vehicle);
    view->m_oSpeed.SetVehicle(vehicle);
    view->m_oGear.SetVehicle(vehicle);
    view->m_oSpeed.SetGauge(view);
    CDUXSettings* settings = model->GetSettings();
    const CDUXSettings::SGameOptionsCfg* options = settings ? settings->GetGameOptionsCfg() : nullptr;
    // Kilometres an hour are the default when there are no settings or no game options.
    view->m_oSpeed.SetKmh(options ? options->iSpeedUnitInKmh != 0 : true);
    view->m_uiHandle = handle;
    return view;
}

void CQW_ZVGOGauge::Frame(float dt) {
    // The pending transition is hidden from the base's Frame and put back afterwards, so the gauge
    // does not act on a request meant for another view. Anything written to it during that call is
    // overwritten.
    const char* pending = s_szViewTransition;
    s_szViewTransition = nullptr;
    CQW_ZView::Frame(dt);
    s_szViewTransition = pending;
    if (m_oBar.GetCallbackObj()) {
        const CQW_PhysicsComponent* physics = m_poVehicle ? m_poVehicle->GetPhysicsComponent() : nullptr;
        const float top = physics ? physics->m_oEngine.m_oProperties.fRpmLimiter : 0.0f;
        // A car without a maximum engine speed leaves the bar empty rather than NaN.
        float fraction = physics ? physics->GetRpm() / top : 0.0f;
        if (!std::isfinite(fraction)) fraction = 0.0f;
        // Speed and limiter share one unit, so no conversion is needed. The bar fills against the
        // exact limiter, not the needle's rounded top: at 3600 of 7200 rpm the ratio is 0.5,
        // though the needle's scale ends at 8000.
        if (fraction != m_oBar.GetClipRatio()) m_oBar.SetClipRatio(fraction);
    }
    m_oAbs.Frame(dt);
    m_oTcs.Frame(dt);
    m_oSpeed.Frame(dt);
    // Done once per view: a limiter or tank that changes later does not alter the scales.
    if (m_bNeedlesSetUp) {
        m_bNeedlesSetUp = false;
        m_oNeedle.SetInfo(m_poVehicle);
        m_oNitro.SetInfo(m_poVehicle);
    }
    m_oGear.Frame(dt);
}

bool CQW_ZVGOGauge::PreDraw(float) { return CQW_Layout::s_bEnableDraw && m_bVisible; }

void CQW_ZVGOGauge::RegisterObj(CQW_ZPlacedObj* obj) {
    if (obj) RegisterObj(obj, obj->GetName());
}

void CQW_ZVGOGauge::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return;
    // The chain stops at the first widget that accepts the object, so the order decides who gets
    // it and the bar test below sees only what all of them refused.
    if (m_oGear.RegisterObj(obj) || m_oAbs.RegisterObj(obj) || m_oTcs.RegisterObj(obj) || m_oBack.SetCallbackObj(obj) ||
        m_oNeedle.SetCallbackObj(obj) || m_oNitro.SetCallbackObj(obj) || m_oSpeed.RegisterText(obj) ||
        m_oSpeed.RegisterUnits(obj))
        return;
    // The first bar without a colour transform of its own is the rpm bar; a tinted copy
    // stays the movie's.
    if (strcasecmp(name, "IMG_barra_digitale") == 0 && !obj->HasCXForm() && !m_oBar.GetCallbackObj()) {
        m_oBar.SetCallbackObj(obj);
        // A newly bound bar starts empty, until Frame sets the real ratio.
        if (m_oBar.GetClipRatio() != 0.0f) m_oBar.SetClipRatio(0.0f);
    }
}
