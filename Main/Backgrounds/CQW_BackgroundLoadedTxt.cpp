/*
 * Shows a menu background picture, taken from a texture library, as up to six screen-space quads.
 * LoadTexture opens the library, picks one of three layouts by which textures it finds, and fills
 * the vertex arrays that Draw later sends to the device. Calls are counted: each LoadTexture needs
 * one Uninit, and the last one gives back the textures and the library. For a mostly clear
 * picture, Cover works out from the texels' alpha which rectangles can show anything, and Draw
 * limits its drawing to them through the scissor. The texture cache override, the screen camera
 * and the switch for those rectangles are shared by all layers.
 */
#include "Main/Backgrounds/CQW_BackgroundLoadedTxt.h"

#include <cmath>
#include <cstring>
#include <string>
#include <algorithm>
#include <array>
#include <vector>

#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CWIITexture2d.h"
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
#include "Platform/GX/GX.h"

// While null, Cache falls back on the texture manager of the application's player. The same
// manager must be in force at load and at Uninit, as ucLibrary is an index into it.
CQW_ZPlayerTxtMng* CQW_BackgroundLoadedTxt::s_poCache = nullptr;
NOX::CCamera* CQW_BackgroundLoadedTxt::s_poScreenCamera = nullptr;
// When false, Draw sends whole quads and ignores the rectangles; the picture comes out the same,
// with more pixels blended.
bool CQW_BackgroundLoadedTxt::s_bHeld = true;

namespace {

const NOX::GColor kOpaqueWhite(255, 255, 255, 255);

NOX::CRenderDevice* Device() {
    if (g_pEngine && g_pEngine->GetRenderDevice()) return g_pEngine->GetRenderDevice();
    return NOX::g_pFirstHardwareRenderDevice;
}

NOX::CCamera* MenuCamera() {
    return CQW_Z2dManager::m_poThis ? CQW_Z2dManager::m_poThis->GetCurrentCamera() : nullptr;
}

// The texture a quad is drawn with, as the graphics processor samples it: one level of
// 32-bit texels (R, G, B, A row by row); null for anything else.
const GXTexObj* PlainTexels(CQW_ZTexture* texture) {
    NOX::ITexture2d* page = texture ? texture->GetPageTexture() : nullptr;
    if (!page || page->GetClassId() != NOX::CWIITexture2d::kClassId) return nullptr;
    const NOX::CWIITexture2d& wii = *static_cast<const NOX::CWIITexture2d*>(page);
    if (wii.GetKind() != NOX::CWIITexture2d::KIND_DIRECT) return nullptr;
    const GXTexObj& object = wii.GetTexObj(0);
    // Cover reads four bytes per texel with alpha last, so another format would be misread, and
    // smaller levels would mix texels from farther apart than Widen allows for.
    if (GXGetTexObjFmt(&object) != GX_TF_RGBA8 || GXGetTexObjMipMap(&object)) return nullptr;
    if (!GXGetTexObjData(&object) || GXGetTexObjWidth(&object) == 0 || GXGetTexObjHeight(&object) == 0)
        return nullptr;
    return &object;
}

// Marks every texel within two of a marked one (across the edges too, as a repeated
// texture wraps): a filtered sample reads the two texels round its centre in each
// direction, and the margin covers a centre rounded into the next texel.
std::vector<unsigned char> Widen(const std::vector<unsigned char>& marked, unsigned int w, unsigned int h) {
    // Marks go into a second array; written into the input, they would be met later in the scan
    // and spread on across the picture.
    std::vector<unsigned char> wide(marked.size(), 0);
    const int reach = 2;
    for (unsigned int y = 0; y < h; ++y)
        for (unsigned int x = 0; x < w; ++x) {
            if (!marked[y * w + x]) continue;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    // The remainder of a negative int is negative or zero, hence the added width:
                    // with w = 8, x = 0 and dx = -2 it gives -2, then 6. The casts to int keep x +
                    // dx from wrapping as unsigned.
                    const unsigned int wx = static_cast<unsigned int>((static_cast<int>(x) + dx) % static_cast<int>(w) + static_cast<int>(w)) % w;
                    const unsigned int wy = static_cast<unsigned int>((static_cast<int>(y) + dy) % static_cast<int>(h) + static_cast<int>(h)) % h;
                    wide[wy * w + wx] = 1;
                }
        }
    return wide;
}

}  // namespace

CQW_BackgroundLoadedTxt::CQW_BackgroundLoadedTxt()
    : bVertices(false), uiVertexCount(kMaxVertices), apoTexture(), ucLibrary(kNoLibrary), szName(nullptr),
      iRefCount(0) {}

CQW_BackgroundLoadedTxt::~CQW_BackgroundLoadedTxt() {
    // The textures go back whatever the count: the layer lives as long as the application.
    if (iRefCount > 0) {
        // With a higher count Uninit would merely subtract one and return, leaving the textures
        // held.
        iRefCount = 1;
        Uninit();
    }
}

CQW_ZPlayerTxtMng* CQW_BackgroundLoadedTxt::Cache() {
    if (s_poCache) return s_poCache;
    CQW_ZPlayer* player = IQW_App::s_poApp ? IQW_App::s_poApp->GetQuibPlayer() : nullptr;
    return player ? &player->GetTxtMng() : nullptr;
}

// Textures are looked up by a hash of the whole name, suffix included. What is found is handed
// back with UnloadTexture in Uninit.
CQW_ZTexture* CQW_BackgroundLoadedTxt::Find(CQW_ZTextureLib& library, const char* name, const char* suffix) {
    const std::string full = std::string(name) + suffix;
    return library.LoadTexture(static_cast<s32>(QBID(full.c_str())));
}

// The corners go top left, top right, bottom left, bottom right, the order a two-triangle strip
// needs; quad 2 fills vertices 8 to 11. A null texture is allowed and makes Draw skip the quad.
// Clearing the cover makes the next Cover call scan the new picture.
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
    aoCover[quad] = SQuadCover();
}

bool CQW_BackgroundLoadedTxt::LayOutOne(CQW_ZTextureLib& library, unsigned int w, unsigned int h) {
    CQW_ZTexture* picture = Find(library, szName, "");
    if (!picture) return false;
    SetQuad(0, 0, 0, static_cast<int>(w), static_cast<int>(h), picture);
    uiVertexCount = 4;
    return true;
}

// Two rows of three pictures, 256 + 256 + 128 = 640 units wide. The first picture alone decides
// whether this layout applies; another one missing leaves its quad undrawn.
bool CQW_BackgroundLoadedTxt::LayOutBands(CQW_ZTextureLib& library, unsigned int h) {
    CQW_ZTexture* first = Find(library, szName, "1");
    if (!first) return false;
    const float ry = CQW_ZPlayerCfg::s_vSizeRatio.y;
    // Half of what the screen has beyond the menu's height. With a screen of exactly kMenuHeight
    // and a ratio of 1 it is 0, so the upper band starts at -80, partly above the screen, and the
    // lower one at kMenuHeight - 74.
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
    // Two rows of 4/7 of the height reach past the bottom edge: a screen of 448 gives rows of 256,
    // at 0 and 256, ending at 512. Multiplying before dividing keeps the fraction from being lost
    // early.
    const unsigned int width = w / 2, height = 4 * h / 7;
    for (unsigned int q = 0; q < 4; ++q) {
        const unsigned int column = q % 2, row = q / 2;
        SetQuad(q, static_cast<int>(column * w / 2), static_cast<int>(row * 4 * h / 7), static_cast<int>(width),
                static_cast<int>(height), Find(library, szName, kSuffix[q]));
    }
    uiVertexCount = 16;
}

// A repeated name just adds to the count, even if its first load found nothing, so a failed load
// is not tried again until the count has gone back to 0.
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
    // The pointer is kept, not the text, and is compared by later calls, so the caller's string
    // must outlive the picture's use.
    szName = name;
    if (name && *name) {
        if (CQW_ZPlayerTxtMng* cache = Cache()) {
            const std::string file = std::string(name) + ".lib";
            ucLibrary = cache->LoadLibrary(file.c_str(), true);
            if (CQW_ZTextureLib* library = cache->GetLibrary(ucLibrary)) {
                const unsigned int w = static_cast<unsigned int>(CQW_ZPlayerCfg::s_vScreenSize.x);
                const unsigned int h = static_cast<unsigned int>(CQW_ZPlayerCfg::s_vScreenSize.y);
                // The single picture and the bands report false before setting any quad, so the
                // next layout starts from untouched arrays. The quarters are the last resort and
                // accept missing pictures.
                if (!LayOutOne(*library, w, h) && !LayOutBands(*library, h)) LayOutQuarters(*library, w, h);
                bVertices = true;
            }
        }
    }
    // Counted even when the library was not found, so the caller's Uninit still matches; Draw
    // returns early because bVertices is still false.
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
    // The textures are handed back while the library is still held; after UnloadLibrary the lookup
    // might no longer find it.
    CQW_ZTextureLib* library = cache ? cache->GetLibrary(ucLibrary) : nullptr;
    for (CQW_ZTexture*& texture : apoTexture) {
        if (texture && library) library->UnloadTexture(texture);
        texture = nullptr;
    }
    for (SQuadCover& cover : aoCover) cover = SQuadCover();
    // The library's reference taken by the load goes back too: the menus enter their
    // background again after every race, and each entry takes one.
    if (cache) cache->UnloadLibrary(ucLibrary);
    ucLibrary = kNoLibrary;
    szName = nullptr;
}

// Scans the picture once and keeps the answer in aoCover. The work goes from texels to marked
// columns, to pixel rectangles with their mirror images, to a set without overlaps. If any stage
// does not suit, the quad is left to be drawn whole.
const CQW_BackgroundLoadedTxt::SQuadCover& CQW_BackgroundLoadedTxt::Cover(unsigned int quad) {
    SQuadCover& cover = aoCover[quad];
    const GXTexObj* object = PlainTexels(apoTexture[quad]);
    const void* texels = object ? GXGetTexObjData(object) : nullptr;
    // The texel address is the key, so texels rewritten in place keep their old rectangles until
    // SetQuad clears the record.
    if (cover.pTexels == texels && (cover.bKnown || !texels)) return cover;
    cover = SQuadCover();
    cover.pTexels = texels;
    if (!texels) return cover;
    // Only a quad laid out as SetQuad lays it out, the whole texture on a rectangle.
    const NOX::GVector2* pos = &pvPos[4 * quad];
    const NOX::GVector2* uv = &pvUv[4 * quad];
    if (uv[0].x != 0.0f || uv[0].y != 0.0f || uv[1].x != 1.0f || uv[1].y != 0.0f || uv[2].x != 0.0f ||
        uv[2].y != 1.0f || uv[3].x != 1.0f || uv[3].y != 1.0f)
        return cover;
    if (pos[0].x != pos[2].x || pos[1].x != pos[3].x || pos[0].y != pos[1].y || pos[2].y != pos[3].y ||
        pos[3].x <= pos[0].x || pos[3].y <= pos[0].y)
        return cover;
    const unsigned int w = GXGetTexObjWidth(object), h = GXGetTexObjHeight(object);
    const unsigned char* rgba = static_cast<const unsigned char*>(texels);
    std::vector<unsigned char> seen(static_cast<size_t>(w) * h, 0);
    // Any alpha above 0 counts as visible, however faint, so dropping the other texels changes no
    // pixel.
    for (size_t i = 0; i < seen.size(); ++i) seen[i] = rgba[4 * i + 3] != 0;
    // Set before the limits below are tested, so a picture with too many rectangles is not scanned
    // again on each frame.
    cover.bKnown = true;
    // The rectangles: rows of texels alike in which of their columns may show, each run
    // of such columns one rectangle, in the pixels whose centres fall in those texels
    // (one pixel more each side), and its mirror image (a change of handedness mirrors
    // the screen camera left to right).
    const std::vector<unsigned char> wide = Widen(seen, w, h);
    const float x0 = pos[0].x, y0 = pos[0].y, sx = (pos[3].x - x0) / static_cast<float>(w),
                sy = (pos[3].y - y0) / static_cast<float>(h);
    const int screenW = static_cast<int>(CQW_ZPlayerCfg::s_vScreenSize.x);
    std::vector<std::array<int, 4>> rects;
    bool tooMany = false;
    for (unsigned int top = 0; top < h && !tooMany;) {
        unsigned int bottom = top + 1;
        while (bottom < h && std::memcmp(&wide[bottom * w], &wide[top * w], w) == 0) ++bottom;
        for (unsigned int left = 0; left < w;) {
            if (!wide[top * w + left]) {
                ++left;
                continue;
            }
            unsigned int right = left + 1;
            while (right < w && wide[top * w + right]) ++right;
            // With x0 = 0 and 2 pixels per texel, columns 10 to 19 give px0 = 19 and px1 = 41. On
            // a screen 640 wide the mirror image then runs from 599 to 621.
            const int px0 = static_cast<int>(std::floor(x0 + static_cast<float>(left) * sx)) - 1;
            const int px1 = static_cast<int>(std::ceil(x0 + static_cast<float>(right) * sx)) + 1;
            const int py0 = static_cast<int>(std::floor(y0 + static_cast<float>(top) * sy)) - 1;
            const int py1 = static_cast<int>(std::ceil(y0 + static_cast<float>(bottom) * sy)) + 1;
            rects.push_back({px0, py0, px1, py1});
            rects.push_back({screenW - px1, py0, screenW - px0, py1});
            left = right;
        }
        // Stops a finely scattered picture early, before the cutting below, whose cost grows
        // steeply with the number of rectangles.
        if (rects.size() > 4 * kMaxRects) tooMany = true;
        top = bottom;
    }
    if (tooMany) return cover;
    // A pixel in two rectangles would be blended twice: the union is cut anew into
    // rectangles that do not overlap, along every edge of the ones above.
    std::vector<int> xs, ys;
    for (std::array<int, 4>& r : rects) {
        // Draw converts these to unsigned, where a negative edge would become huge. The right and
        // bottom edges may pass the screen, as Draw clips them to the scissor.
        r[0] = r[0] < 0 ? 0 : r[0];
        r[1] = r[1] < 0 ? 0 : r[1];
        if (r[2] <= r[0] || r[3] <= r[1]) continue;
        xs.push_back(r[0]), xs.push_back(r[2]), ys.push_back(r[1]), ys.push_back(r[3]);
    }
    // The sorted edges form a grid whose cells lie wholly inside or outside each rectangle, so
    // testing a cell's top left corner is enough. Spans 0..10 and 5..20 give edges 0, 5, 10, 20
    // and, joined again, one run 0..20.
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    const auto covered = [&rects](int x, int y) {
        for (const std::array<int, 4>& r : rects)
            if (x >= r[0] && x < r[2] && y >= r[1] && y < r[3]) return true;
        return false;
    };
    // Runs of covered cells along each band of rows; a band that repeats the runs of the
    // one above it lengthens its rectangles.
    std::vector<std::array<int, 4>> cut;
    std::vector<std::array<int, 2>> above;
    size_t aboveFirst = 0;
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
        std::vector<std::array<int, 2>> runs;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            if (!covered(xs[i], ys[j])) continue;
            if (!runs.empty() && runs.back()[1] == xs[i])
                runs.back()[1] = xs[i + 1];
            else
                runs.push_back({xs[i], xs[i + 1]});
        }
        // Equal runs are not enough: the last rectangles must also end where this band starts, or
        // a clear gap between them would be filled.
        if (!runs.empty() && runs == above && cut.size() - aboveFirst == runs.size() &&
            cut.back()[3] == ys[j]) {
            for (size_t k = aboveFirst; k < cut.size(); ++k) cut[k][3] = ys[j + 1];
            continue;
        }
        aboveFirst = cut.size();
        for (const std::array<int, 2>& run : runs) cut.push_back({run[0], ys[j], run[1], ys[j + 1]});
        above = runs;
    }
    if (cut.size() > kMaxRects) return cover;
    // Reached only with a list that fits. A wholly clear picture gets here with an empty list, and
    // Draw then draws nothing for it.
    cover.bWhole = false;
    for (const std::array<int, 4>& r : cut) {
        int* out = cover.aiRect[cover.uiRects++];
        out[0] = r[0];
        out[1] = r[1];
        out[2] = r[2] - r[0];
        out[3] = r[3] - r[1];
    }
    return cover;
}

// Gives -1 for a quad drawn whole or an index out of range, and 0 for a wholly clear picture. The
// first call for a picture may scan its texels.
int CQW_BackgroundLoadedTxt::GetDrawnRects(unsigned int quad) {
    if (quad >= kMaxQuads) return -1;
    const SQuadCover& cover = Cover(quad);
    return cover.bWhole ? -1 : static_cast<int>(cover.uiRects);
}

// Works on the vertices of the loaded picture, so it has no effect before a load, and loading
// another picture puts the alpha back to 255.
void CQW_BackgroundLoadedTxt::SetOpacity(unsigned char alpha) {
    if (!bVertices) return;
    for (unsigned int v = 0; v < uiVertexCount; ++v) pColors[v].a = alpha;
}

NOX::CCamera* CQW_BackgroundLoadedTxt::ScreenCamera() {
    if (!s_poScreenCamera) {
        s_poScreenCamera = NOX::CObjects3dManager::Create<NOX::CCamera>(NOX::CCamera::kClassId);
        if (!s_poScreenCamera) return nullptr;
        s_poScreenCamera->SetProjectionType(NOX::CCamera::ePROJECTION_ORTHOGONAL);
        // The screen size is read once, when the camera is made; a later change of size does not
        // reach an existing camera.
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
    // The menu camera's update is closed before the screen camera's opens and reopened at the end,
    // so later menu drawing finds its own camera in force.
    if (menu) menu->EndCameraUpdate();
    camera->BeginCameraUpdate(device);
    device->SetTransform(NOX::eTRANSFORM_WORLD, NOX::GMatrix(NOX::GMatrix::IdentityFlag));
    const unsigned int quads = uiVertexCount / 4;
    // Held to its rectangles only while a clear texel leaves the frame alone (blended by
    // the source's alpha and its inverse, no depth written) and the screen's units are
    // the frame's pixels.
    const NOX::SViewport& viewport = device->GetViewport();
    const bool clearLeavesFrame =
        s_bHeld && viewport.x == 0 && viewport.y == 0 &&
        viewport.width == static_cast<s32>(CQW_ZPlayerCfg::s_vScreenSize.x) &&
        viewport.height == static_cast<s32>(CQW_ZPlayerCfg::s_vScreenSize.y) &&
        device->GetRenderState(NOX::eRSB_BLENDENABLE) != 0 &&
        device->GetRenderState(NOX::eRSB_SRCBLEND) == NOX::eBLEND_SRCALPHA &&
        device->GetRenderState(NOX::eRSB_DESTBLEND) == NOX::eBLEND_INVSRCALPHA &&
        device->GetRenderState(NOX::eRSB_BLENDOP) == NOX::eBLENDOP_ADD &&
        (device->GetRenderState(NOX::eRSPT_ZENABLE) == 0 || device->GetRenderState(NOX::eRSPT_ZWRITEENABLE) == 0);
    for (unsigned int q = 0; q < quads; ++q) {
        if (!apoTexture[q] || !apoTexture[q]->GetPageTexture()) continue;
        device->SetRenderState(NOX::eRSM_TEXTURE, apoTexture[q]->GetPageTexture());
        const SQuadCover& cover = Cover(q);
        const auto draw = [&] {
            device->DrawIndexedPrimitiveUP(NOX::eMESHPRIMITIVE_TRIANGLESTRIP, &pvPos[4 * q], &pvUv[4 * q],
                                           &pColors[4 * q], 4, 2, kOpaqueWhite, NOX::eTEXTUREFILTER_LINEAR,
                                           NOX::eTEXTUREFILTER_LINEAR, NOX::eTEXTUREFILTER_LINEAR,
                                           NOX::eTEXTUREADDRESS_WRAP, NOX::eTEXTUREADDRESS_WRAP);
        };
        if (cover.bWhole || !clearLeavesFrame) {
            draw();
            continue;
        }
        // A picture clear but for a few places (a frame round the screen, say) is drawn
        // only there: elsewhere its blend would leave every pixel as it is.
        u32 left = 0, top = 0, width = 0, height = 0;
        // The rectangles are cut to the scissor already in force, so drawing never leaves the
        // caller's area, and that scissor is put back after the loop.
        GXGetScissor(&left, &top, &width, &height);
        for (unsigned int r = 0; r < cover.uiRects; ++r) {
            const u32 rl = static_cast<u32>(cover.aiRect[r][0]), rt = static_cast<u32>(cover.aiRect[r][1]);
            const u32 l = rl > left ? rl : left, t = rt > top ? rt : top;
            const u32 re = rl + static_cast<u32>(cover.aiRect[r][2]), be = rt + static_cast<u32>(cover.aiRect[r][3]);
            const u32 rr = re < left + width ? re : left + width, b = be < top + height ? be : top + height;
            // Must come before the subtractions: for a rectangle outside the scissor the unsigned
            // rr - l would wrap to a huge width. With a scissor 640 wide, a rectangle from 599 to
            // 659 is cut to a width of 41.
            if (rr <= l || b <= t) continue;
            GXSetScissor(l, t, rr - l, b - t);
            draw();
        }
        GXSetScissor(left, top, width, height);
    }
    device->SetRenderState(NOX::eRSM_TEXTURE, nullptr);
    camera->EndCameraUpdate();
    if (menu) menu->BeginCameraUpdate(device);
    return 0;
}
