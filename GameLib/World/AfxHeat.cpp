/*
 * Draws a picture kept in a texture back over the scene through a grid whose texture coordinates
 * shake, so that the far background wavers. Init builds the vertex arrays and the texture,
 * UpdateHeat rewrites the texture coordinates, and Render draws the grid and gives the device its
 * state back. The grid's x and y stay as Init laid them; only the coordinates move. Filling the
 * texture with the frame is left to the caller, before Render.
 */
#include "GameLib/World/AfxHeat.h"

#include <cstdlib>

#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/ITexture2d.h"
#include "Engine/Render/WIITevSetup.h"
#include "GameLib/World/AfxFrame.h"
#include "Platform/GX/GX.h"

namespace NOX {

namespace {

// The grid's blocks are aligned for the graphics processor's transfers.
constexpr unsigned long kGridAlign = 32;
// Where the grid lies in the camera's depth range.
constexpr float kDepthShare = 0.9f;
// The vertices one draw of the graphics processor takes.
constexpr u64 kMaxVertices = 0xFFFF;

}  // namespace

// Shares of the texture, not pixels: on a 640 x 480 texture a vertex moves at most 1.28 texels
// across and 0.96 down.
const float AfxHeat::s_fCasualAmpX = 0.002f;
const float AfxHeat::s_fCasualAmpY = 0.002f;

AfxHeat::AfxHeat()
    : m_pvPositions(nullptr),
      m_pvTexCoords(nullptr),
      m_uiColumns(0),
      m_uiRows(0),
      m_iWidth(0),
      m_iHeight(0),
      m_poTexture(nullptr),
      m_uiNumTriangles(0) {}

// Frees only the grid; the texture's reference is given back by Uninit.
AfxHeat::~AfxHeat() { FreeGrid(); }

AfterFXBase* AfxHeat::Create() {
    AfxHeat* heat = NOX_NEW AfxHeat;
    if (!heat) return nullptr;
    // The jitter repeats from run to run.
    std::srand(1);
    return heat;
}

// The counts drop to zero along with the arrays, so that Init builds the grid again even when
// asked for the same size.
void AfxHeat::FreeGrid() {
    NOX_SAFE_DELETE_A(m_pvPositions);
    NOX_SAFE_DELETE_A(m_pvTexCoords);
    m_uiColumns = 0;
    m_uiRows = 0;
    m_uiNumTriangles = 0;
}

void AfxHeat::Uninit() {
    FreeGrid();
    Release(m_poTexture);
}

// The grid and the texture are handled separately, and the result tells of the grid alone;
// BlitHeat checks the texture itself. Only columns and rows are compared, so a kept grid also
// keeps the pixel size it was built with.
bool AfxHeat::Init(u32 columns, u32 rows, int width, int height) {
    bool grid = true;
    if (columns != m_uiColumns || rows != m_uiRows || !m_pvPositions) {
        FreeGrid();
        // The steps divide by columns - 1 and rows - 1: a grid needs two of each; and one
        // draw holds at most kMaxVertices vertices.
        const u64 triangles = columns >= 2 && rows >= 2 ? static_cast<u64>(columns - 1) * (rows - 1) * 2 : 0;
        // Each cell takes six vertices, so 10922 cells are the limit: 105 x 106 vertices give
        // 10920 cells and 65520 drawn vertices and pass, while 106 x 106 give 11025 cells and
        // 66150 and are refused.
        if (triangles == 0 || triangles * 3 > kMaxVertices || width <= 0 || height <= 0) {
            grid = false;
        } else {
            const unsigned long count = static_cast<unsigned long>(columns) * rows;
            m_pvPositions = NoxNewA<GVector3>(count, __FILE__, __LINE__, __func__, kGridAlign);
            m_pvTexCoords = NoxNewA<GVector2>(count, __FILE__, __LINE__, __func__, kGridAlign);
            if (!m_pvPositions || !m_pvTexCoords) {
                FreeGrid();
                grid = false;
            } else {
                m_uiColumns = columns;
                m_uiRows = rows;
                m_iWidth = width;
                m_iHeight = height;
                // Whole-number steps can stop short of the edge: 640 pixels in 10 columns give a
                // step of 71, and the last column stands at 639.
                const u32 stepX = static_cast<u32>(width) / (columns - 1);
                const u32 stepY = static_cast<u32>(height) / (rows - 1);
                for (u32 j = 0; j < rows; ++j) {
                    for (u32 i = 0; i < columns; ++i) {
                        GVector3& p = m_pvPositions[j * columns + i];
                        p.x = static_cast<float>(i * stepX);
                        p.y = static_cast<float>(j * stepY);
                        // BlitHeat takes only x and y from here and works out its own z from the
                        // camera.
                        p.z = -1.0f;
                        GVector2& t = m_pvTexCoords[j * columns + i];
                        // Divided by the full width rather than by the last column, so each vertex
                        // samples the texel at its own place (639 / 640 in the case above) and an
                        // unshaken grid does not stretch the picture.
                        t.x = static_cast<float>(i * stepX) / static_cast<float>(width);
                        t.y = static_cast<float>(j * stepY) / static_cast<float>(height);
                    }
                }
                m_uiNumTriangles = (columns - 1) * (rows - 1) * 2;
            }
        }
    }
    if (!m_poTexture && width > 0 && height > 0) {
        m_poTexture = AfxFrame::MakeTexture(static_cast<u32>(width), static_cast<u32>(height));
        // With a grid, the stored size belongs to its steps, which UpdateHeat works out again, so
        // it is recorded here only when there is none.
        if (!grid) {
            m_iWidth = width;
            m_iHeight = height;
        }
    }
    return grid;
}

void AfxHeat::Update(float&, float& dt) { UpdateHeat(dt); }

// The time step is ignored: each call gives one new jitter, so the shimmer's speed follows the
// rate of calls. Arrays exist only for grids of at least 2 x 2, which keeps the divisors below
// from being zero.
void AfxHeat::UpdateHeat(float) {
    if (!m_pvTexCoords || m_iWidth <= 0 || m_iHeight <= 0) return;
    const u32 stepX = static_cast<u32>(m_iWidth) / (m_uiColumns - 1);
    const u32 stepY = static_cast<u32>(m_iHeight) / (m_uiRows - 1);
    for (u32 j = 0; j < m_uiRows; ++j) {
        for (u32 i = 0; i < m_uiColumns; ++i) {
            // In [-1, 1] whatever the generator's range.
            const float r = 2.0f * (static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX) - 0.5f);
            GVector2& t = m_pvTexCoords[j * m_uiColumns + i];
            // Worked out from the resting place each time, so the jitter never adds up. With r =
            // 0.5 the vertex at pixel 320 of 640 goes from 0.5 to 0.501. Edge vertices may leave 0
            // to 1, where the clamping set by AfxFrame::Describe repeats the edge texels.
            t.x = static_cast<float>(i * stepX) / static_cast<float>(m_iWidth) + r * s_fCasualAmpX;
            t.y = static_cast<float>(j * stepY) / static_cast<float>(m_iHeight) + r * s_fCasualAmpY;
        }
    }
}

// BlitHeat leaves the graphics processor set up for its own draw, so a direct caller must restore
// the device as is done here.
void AfxHeat::Render(CRenderDevice* device, const CCamera* camera, unsigned int) const {
    BlitHeat(camera);
    AfxFrame::RestoreDevice(device);
}

void AfxHeat::BlitHeat(const CCamera* camera) const {
    // Without its arrays the effect draws nothing.
    if (!camera || !m_pvPositions || !m_pvTexCoords || !m_poTexture || m_uiNumTriangles == 0) return;
    const SViewport& viewport = camera->GetViewport();
    const float nearZ = camera->GetNear(), farZ = camera->GetFar();
    AfxFrame::LoadScreenSpace(0.0f, static_cast<float>(viewport.height), 0.0f, static_cast<float>(viewport.width),
                              nearZ, farZ, -1.0f);
    // The view looks along negative z, so the visible range runs from -nearZ to -farZ. With near 1
    // and far 1000 the grid lies at 1 - 0.9 x 999 = -898.1.
    const float z = nearZ - kDepthShare * (farZ - nearZ);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetNumChans(0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXInvalidateTexAll();
    WIIBindTexture(m_poTexture, GX_TEXMAP0);
    WIIResetSwapModes();
    GXSetNumIndStages(0);
    GXSetTevDirect(GX_TEVSTAGE0);
    GXSetNumTevStages(1);
    // The stage passes the texture's colour through unchanged; no vertex colour is sent.
    WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO,
                   GX_CC_TEXC, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
    // The weight is the alpha already in the frame buffer, not the texture's: where it is 0 the
    // scene stays as it was, where it is full the shaken picture replaces it.
    GXSetBlendMode(GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_INVDSTALPHA, GX_LO_CLEAR);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    // Only what lies behind nine tenths of the depth range shimmers.
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
    GXSetCullMode(GX_CULL_NONE);
    GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, GXColor{0, 0, 0, 0});
    // The count must equal the vertices the loops send, six per cell: a 3 x 3 grid has 4 cells and
    // sends 24. Init's limit keeps it within 16 bits.
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, static_cast<u16>(m_uiNumTriangles * 3));
    const u32 c = m_uiColumns;
    auto put = [&](u32 j, u32 i) {
        const GVector3& p = m_pvPositions[j * c + i];
        const GVector2& t = m_pvTexCoords[j * c + i];
        GXPosition3f32(p.x, p.y, z);
        GXTexCoord2f32(t.x, t.y);
    };
    // Two triangles per cell, sharing the diagonal from its top right to its bottom left.
    // Neighbouring cells read the same array entries, so the shaken picture stays joined along
    // their edges.
    for (u32 j = 0; j + 1 < m_uiRows; ++j) {
        for (u32 i = 0; i + 1 < c; ++i) {
            put(j, i);
            put(j, i + 1);
            put(j + 1, i);
            put(j, i + 1);
            put(j + 1, i + 1);
            put(j + 1, i);
        }
    }
    GXEnd();
    GXSetColorUpdate(GX_TRUE);
}

}  // namespace NOX
