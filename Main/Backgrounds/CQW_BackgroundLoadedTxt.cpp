#include "Main/Backgrounds/CQW_BackgroundLoadedTxt.h"

#include <cstring>
#include <string>

#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "GenericLib/QWHash.h"
#include "Main/App/IQW_App.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Textures/CQW_ZPlayerTxtMng.h"
#include "QuibPlayer/Textures/CQW_ZTexture.h"
#include "QuibPlayer/Textures/CQW_ZTextureLib.h"

CQW_ZPlayerTxtMng* CQW_BackgroundLoadedTxt::s_poCache = nullptr;
NOX::CCamera* CQW_BackgroundLoadedTxt::s_poScreenCamera = nullptr;

namespace {

const NOX::GColor kOpaqueWhite(255, 255, 255, 255);

NOX::CRenderDevice* Device() {
    if (g_pEngine && g_pEngine->GetRenderDevice()) return g_pEngine->GetRenderDevice();
    return NOX::g_pFirstHardwareRenderDevice;
}

NOX::CCamera* MenuCamera() {
    return CQW_Z2dManager::m_poThis ? CQW_Z2dManager::m_poThis->GetCurrentCamera() : nullptr;
}

}  // namespace

CQW_BackgroundLoadedTxt::CQW_BackgroundLoadedTxt()
    : bVertices(false), uiVertexCount(kMaxVertices), apoTexture(), ucLibrary(kNoLibrary), szName(nullptr),
      iRefCount(0) {}

CQW_BackgroundLoadedTxt::~CQW_BackgroundLoadedTxt() {
    // The textures go back whatever the count: the layer lives as long as the application.
    if (iRefCount > 0) {
        iRefCount = 1;
        Uninit();
    }
}

CQW_ZPlayerTxtMng* CQW_BackgroundLoadedTxt::Cache() {
    if (s_poCache) return s_poCache;
    CQW_ZPlayer* player = IQW_App::s_poApp ? IQW_App::s_poApp->GetQuibPlayer() : nullptr;
    return player ? &player->GetTxtMng() : nullptr;
}

CQW_ZTexture* CQW_BackgroundLoadedTxt::Find(CQW_ZTextureLib& library, const char* name, const char* suffix) {
    const std::string full = std::string(name) + suffix;
    return library.LoadTexture(static_cast<s32>(QBID(full.c_str())));
}

void CQW_BackgroundLoadedTxt::SetQuad(unsigned int quad, int x, int y, int width, int height,
                                      CQW_ZTexture* texture) {
    const NOX::GVector2 corners[4] = {NOX::GVector2(0.0f, 0.0f), NOX::GVector2(1.0f, 0.0f),
                                      NOX::GVector2(0.0f, 1.0f), NOX::GVector2(1.0f, 1.0f)};
    const float x0 = static_cast<float>(x), y0 = static_cast<float>(y);
    const float x1 = static_cast<float>(x + width), y1 = static_cast<float>(y + height);
    const NOX::GVector2 positions[4] = {NOX::GVector2(x0, y0), NOX::GVector2(x1, y0), NOX::GVector2(x0, y1),
                                        NOX::GVector2(x1, y1)};
    for (unsigned int v = 0; v < 4; ++v) {
        pvPos[4 * quad + v] = positions[v];
        pvUv[4 * quad + v] = texture ? texture->GetMappingCoords(corners[v]) : corners[v];
        pColors[4 * quad + v] = kOpaqueWhite;
    }
    apoTexture[quad] = texture;
}

bool CQW_BackgroundLoadedTxt::LayOutOne(CQW_ZTextureLib& library, unsigned int w, unsigned int h) {
    CQW_ZTexture* picture = Find(library, szName, "");
    if (!picture) return false;
    SetQuad(0, 0, 0, static_cast<int>(w), static_cast<int>(h), picture);
    uiVertexCount = 4;
    return true;
}

bool CQW_BackgroundLoadedTxt::LayOutBands(CQW_ZTextureLib& library, unsigned int h) {
    CQW_ZTexture* first = Find(library, szName, "1");
    if (!first) return false;
    const float ry = CQW_ZPlayerCfg::s_vSizeRatio.y;
    const int m = (static_cast<int>(h) - kMenuHeight) / 2;
    const int height = static_cast<int>(kBandHeight * ry);
    const int top = static_cast<int>(m - 80.0f * ry);
    const int bottom = static_cast<int>(m + kMenuHeight - 74.0f * ry);
    static const int kX[3] = {0, 256, 512};
    static const int kWidth[3] = {256, 256, 128};
    static const char* const kSuffix[6] = {"1", "2", "3", "4", "5", "6"};
    for (unsigned int q = 0; q < 6; ++q) {
        CQW_ZTexture* texture = q == 0 ? first : Find(library, szName, kSuffix[q]);
        SetQuad(q, kX[q % 3], q < 3 ? top : bottom, kWidth[q % 3], height, texture);
    }
    uiVertexCount = 24;
    return true;
}

void CQW_BackgroundLoadedTxt::LayOutQuarters(CQW_ZTextureLib& library, unsigned int w, unsigned int h) {
    static const char* const kSuffix[4] = {"A", "B", "C", "D"};
    const unsigned int width = w / 2, height = 4 * h / 7;
    for (unsigned int q = 0; q < 4; ++q) {
        const unsigned int column = q % 2, row = q / 2;
        SetQuad(q, static_cast<int>(column * w / 2), static_cast<int>(row * 4 * h / 7), static_cast<int>(width),
                static_cast<int>(height), Find(library, szName, kSuffix[q]));
    }
    uiVertexCount = 16;
}

void CQW_BackgroundLoadedTxt::LoadTexture(const char* name) {
    if (szName && name && std::strcmp(szName, name) == 0) {
        ++iRefCount;
        return;
    }
    if (iRefCount != 0) {
        // Another picture is in use: it stays, and this request is counted with it.
        ++iRefCount;
        return;
    }
    Uninit();
    szName = name;
    if (name && *name) {
        if (CQW_ZPlayerTxtMng* cache = Cache()) {
            const std::string file = std::string(name) + ".lib";
            ucLibrary = cache->LoadLibrary(file.c_str(), true);
            if (CQW_ZTextureLib* library = cache->GetLibrary(ucLibrary)) {
                const unsigned int w = static_cast<unsigned int>(CQW_ZPlayerCfg::s_vScreenSize.x);
                const unsigned int h = static_cast<unsigned int>(CQW_ZPlayerCfg::s_vScreenSize.y);
                if (!LayOutOne(*library, w, h) && !LayOutBands(*library, h)) LayOutQuarters(*library, w, h);
                bVertices = true;
            }
        }
    }
    ++iRefCount;
}

void CQW_BackgroundLoadedTxt::Uninit() {
    if (iRefCount > 1) {
        --iRefCount;
        return;
    }
    if (iRefCount != 1) return;
    iRefCount = 0;
    bVertices = false;
    uiVertexCount = kMaxVertices;
    CQW_ZPlayerTxtMng* cache = Cache();
    CQW_ZTextureLib* library = cache ? cache->GetLibrary(ucLibrary) : nullptr;
    for (CQW_ZTexture*& texture : apoTexture) {
        if (texture && library) library->UnloadTexture(texture);
        texture = nullptr;
    }
    // The library's reference taken by the load goes back too: the menus enter their
    // background again after every race, and each entry takes one.
    if (cache) cache->UnloadLibrary(ucLibrary);
    ucLibrary = kNoLibrary;
    szName = nullptr;
}

void CQW_BackgroundLoadedTxt::SetOpacity(unsigned char alpha) {
    if (!bVertices) return;
    for (unsigned int v = 0; v < uiVertexCount; ++v) pColors[v].a = alpha;
}

NOX::CCamera* CQW_BackgroundLoadedTxt::ScreenCamera() {
    if (!s_poScreenCamera) {
        s_poScreenCamera = NOX::CObjects3dManager::Create<NOX::CCamera>(NOX::CCamera::kClassId);
        if (!s_poScreenCamera) return nullptr;
        s_poScreenCamera->SetProjectionType(NOX::CCamera::ePROJECTION_ORTHOGONAL);
        s_poScreenCamera->SetFrustumParams(NOX::SFrustumParams(0.0f, CQW_ZPlayerCfg::s_vScreenSize.x, 0.0f,
                                                               CQW_ZPlayerCfg::s_vScreenSize.y, 0.0f, 1.0f));
        s_poScreenCamera->SetLocalMatrix(NOX::GMatrix(NOX::GMatrix::IdentityFlag));
    }
    // A change of the engine's handedness mirrors the horizontal pair.
    if (g_pEngine && g_pEngine->GetCoordSystemType() != s_poScreenCamera->GetCoordSystemType())
        s_poScreenCamera->SetCoordSystemType(g_pEngine->GetCoordSystemType());
    return s_poScreenCamera;
}

void CQW_BackgroundLoadedTxt::ReleaseScreenCamera() { NOX::Release(s_poScreenCamera); }

int CQW_BackgroundLoadedTxt::Draw() {
    if (iRefCount <= 0 || !bVertices) return 0;
    NOX::CRenderDevice* device = Device();
    NOX::CCamera* camera = ScreenCamera();
    if (!device || !camera) return 0;
    NOX::CCamera* menu = MenuCamera();
    if (menu) menu->EndCameraUpdate();
    camera->BeginCameraUpdate(device);
    device->SetTransform(NOX::eTRANSFORM_WORLD, NOX::GMatrix(NOX::GMatrix::IdentityFlag));
    const unsigned int quads = uiVertexCount / 4;
    for (unsigned int q = 0; q < quads; ++q) {
        if (!apoTexture[q] || !apoTexture[q]->GetPageTexture()) continue;
        device->SetRenderState(NOX::eRSM_TEXTURE, apoTexture[q]->GetPageTexture());
        device->DrawIndexedPrimitiveUP(NOX::eMESHPRIMITIVE_TRIANGLESTRIP, &pvPos[4 * q], &pvUv[4 * q],
                                       &pColors[4 * q], 4, 2, kOpaqueWhite, NOX::eTEXTUREFILTER_LINEAR,
                                       NOX::eTEXTUREFILTER_LINEAR, NOX::eTEXTUREFILTER_LINEAR,
                                       NOX::eTEXTUREADDRESS_WRAP, NOX::eTEXTUREADDRESS_WRAP);
    }
    device->SetRenderState(NOX::eRSM_TEXTURE, nullptr);
    camera->EndCameraUpdate();
    if (menu) menu->BeginCameraUpdate(device);
    return 0;
}
