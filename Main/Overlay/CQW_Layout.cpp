/*
 * Keeps one player's movie and pooled camera manager in step. Opening takes the manager, loads the
 * track cameras if the manager was just created, sizes the viewport and adds the manager to the
 * race. Closing takes it off the race, while the destructor gives it back to the pool. Placement
 * turns movie units into screen pixels for the viewport, then into menu units for the movie. The
 * constructor reads s_iPlayer, so it must be set before a layout is built.
 */
#include "Main/Overlay/CQW_Layout.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "CameraLib/CCameraMng.h"
#include "Engine/Camera/CCamera.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

int CQW_Layout::s_iPlayer = 0;
bool CQW_Layout::s_bEnableDraw = true;

namespace {

constexpr const char kImagePrefix[] = "IMG_gfx";

CQW_GraphicsManager* GraphicsOf(CAbsRace* race) {
    CQW_BaseVehicleManager* vm = race ? race->GetBaseVehicleMng() : nullptr;
    return vm ? vm->GetGraphicsManager() : nullptr;
}

}  // namespace

CQW_Layout::CQW_Layout(CQW_ZFlashFile* file) : CQW_RaceView(file), m_iPlayer(s_iPlayer), m_poCameraMng(nullptr) {}

CQW_Layout::~CQW_Layout() {
    CCameraMng::DisableAutoFreeResource();
    if (m_poCameraMng) {
        // The car graphics drop their pointer before the release, because the release may free the
        // manager and leave them a dangling one.
        if (CQW_GraphicsManager* graphics = GraphicsOf(s_poRace)) graphics->ZarizResetCameraPointer(m_poCameraMng);
        CCameraMng::ReleaseCameraMng(m_poCameraMng);
        m_poCameraMng = nullptr;
    }
}

// Splits the track name and joins the parts again with the new extension: "D:\tracks\oval.trk"
// gives "D:", "\tracks\" and "oval", hence "D:\tracks\oval.cam". Except when there is no buffer to
// write to, a failure leaves out as an empty string.
bool CQW_Layout::CameraFileName(const char* track, char* out, std::size_t size) {
    if (!out || size == 0) return false;
    out[0] = '\0';
    if (!track || !track[0]) return false;
    // Drive, folder and base name as the console's path splitter gives them, each in a
    // buffer of its own size; a part that does not fit gives no name at all.
    char drive[3] = "";
    char dir[256] = "";
    char base[256] = "";
    const char* rest = track;
    if (track[0] && track[1] == ':') {
        drive[0] = track[0];
        drive[1] = ':';
        drive[2] = '\0';
        rest = track + 2;
    }
    const char* slash = nullptr;
    for (const char* p = rest; *p; ++p)
        if (*p == '\\' || *p == '/') slash = p;
    // The folder part keeps its closing slash, so the parts join without adding one; with no slash
    // its length is 0.
    const char* file = slash ? slash + 1 : rest;
    const std::size_t dirLen = static_cast<std::size_t>(file - rest);
    if (dirLen >= sizeof dir) return false;
    std::memcpy(dir, rest, dirLen);
    dir[dirLen] = '\0';
    // The search starts at the file name, so a dot in a folder name is not taken for an extension.
    // The last dot counts: "a.b.trk" gives "a.b.cam".
    const char* dot = std::strrchr(file, '.');
    const std::size_t baseLen = dot ? static_cast<std::size_t>(dot - file) : std::strlen(file);
    if (baseLen >= sizeof base) return false;
    std::memcpy(base, file, baseLen);
    base[baseLen] = '\0';
    const int n = std::snprintf(out, size, "%s%s%s.cam", drive, dir, base);
    // snprintf returns the length it needed, so a result of size or more means the name was cut
    // short.
    if (n < 0 || static_cast<std::size_t>(n) >= size) {
        out[0] = '\0';
        return false;
    }
    return true;
}

void CQW_Layout::InitWindow() {
    CAbsRace* race = s_poRace;
    if (race) {
        char file[kPathSize];
        const CQW_BaseVehicleManager* vm = race->GetBaseVehicleMng();
        const bool named = CameraFileName(vm ? vm->GetTrackName() : nullptr, file, sizeof file);
        bool created = false;
        bool first = false;
        if (!m_poCameraMng) m_poCameraMng = CCameraMng::GetCameraMng(true, m_iPlayer, &created, &first);
        // The managers share one spline: the running race's, whichever race attached one
        // before (the race takes its own off when it goes).
        CQW_HermiteCurveGraph* spline = race->GetTrackSpline();
        if (first || CCameraMng::m_poSpline != spline) CCameraMng::AttachSpline(spline);
        if (m_poCameraMng) {
            // A manager that was already in the pool skips the load, so a second view of the same
            // player does not load the group again.
            if (created && named) m_poCameraMng->LoadGroup(file, kCameraGroup, -1.0f);
            PlaceViewport(0.0f);
            const bool hadCamera = m_poCameraMng->GetEngineCamera() != nullptr;
            race->AddCameraMng(m_poCameraMng);
            // A camera the race made just now has the default shape: it takes the
            // viewport's (a split screen's half is not 4:3).
            if (!hadCamera && m_poCameraMng->GetEngineCamera()) PlaceViewport(0.0f);
        }
    }
    CQW_ZView::InitWindow();
    if (CQW_ZDisplayList* list = m_poFile ? m_poFile->GetDisplayList() : nullptr) list->SetBackgroundPainting(false);
}

// The manager stays held until the destructor releases it. The base call comes last because no
// member may be touched after it.
void CQW_Layout::UninitWindow() {
    if (s_poRace && m_poCameraMng) s_poRace->RemoveCameraMng(m_poCameraMng);
    CQW_ZView::UninitWindow();
}

// The base frame runs with no pending transition visible and the saved one is put back afterwards,
// overwriting whatever the base frame may have stored there.
void CQW_Layout::FrameKeepingTransition(float dt) {
    const char* pending = s_szViewTransition;
    s_szViewTransition = nullptr;
    CQW_ZView::Frame(dt);
    s_szViewTransition = pending;
}

void CQW_Layout::Frame(float dt) { FrameKeepingTransition(dt); }

bool CQW_Layout::PreDraw(float) { return s_bEnableDraw; }

// A movie 224 units high has a share of 0.5: on a screen 480 pixels high its viewport is 240 high,
// and y = 224 puts its top at row 240.
void CQW_Layout::PlaceViewport(float y) {
    if (!m_poCameraMng) return;
    const CQW_ZDisplayList* list = m_poFile ? m_poFile->GetDisplayList() : nullptr;
    const float share = list ? list->GetStageHeight() / kFullHeight : 1.0f;
    const float width = CQW_ZPlayerCfg::s_vScreenSize.x;
    const float height = CQW_ZPlayerCfg::s_vScreenSize.y * share;
    const float top = ViewportTop(y);
    // The manager hands the engine camera the viewport in whole pixels.
    m_poCameraMng->SetViewport(width, height, 0.0f, top);
    if (NOX::CCamera* camera = m_poCameraMng->GetEngineCamera()) {
        // The same truncation to whole pixels keeps the projection's aspect equal to the
        // viewport's; a height under one pixel becomes 0 and must not be divided by.
        const float w = static_cast<float>(static_cast<unsigned int>(width));
        const float h = static_cast<float>(static_cast<unsigned int>(height));
        if (h > 0.0f) camera->SetProjPerspective(camera->GetFOVDeg(), w / h, camera->GetNear(), camera->GetFar());
    }
}

float CQW_Layout::ViewportTop(float y) { return y / kFullHeight * CQW_ZPlayerCfg::s_vScreenSize.y; }

// Dividing pixels by the vertical size ratio gives logical units: a top at row 240 with a ratio of
// 0.8 moves the movie by 300. Without a positive ratio, y is used unchanged.
float CQW_Layout::MovieOffset(float y) {
    const float ratio = CQW_ZPlayerCfg::s_vSizeRatio.y;
    return ratio > 0.0f ? ViewportTop(y) / ratio : y;
}

void CQW_Layout::SetViewPosition(float x, float y) {
    PlaceViewport(y);
    if (CQW_ZDisplayList* list = m_poFile ? m_poFile->GetDisplayList() : nullptr) list->SetOffset(x, MovieOffset(y));
}

void CQW_Layout::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name || strncasecmp(name, kImagePrefix, sizeof kImagePrefix - 1) != 0) return;
    for (CQW_ZOGOImage& image : m_aoImages) {
        // A picture with a callback object is taken; once ten are bound, further names are
        // ignored.
        if (image.GetCallbackObj()) continue;
        image.SetName(name);
        image.SetCallbackObj(obj);
        return;
    }
}
