/*
 * Holds the root of a movie's placed-object tree and draws it behind one draw matrix. The
 * constructor prepares the background quad and fetches the render device through movie, player and
 * engine; drawing paints that quad, then hands the top-level chain to the placed objects. The
 * open-mask pointer is shared state that the objects set and clear while drawing. Cleaning
 * uninitialises each object before its memory goes back to the pools.
 */
#include "QuibPlayer/Display/CQW_ZDisplayList.h"

#include "Core/GVector3.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/DrawTypes.h"
#include "Engine/Render/RenderStates.h"
#include "Engine/Runtime/CEngine.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZAllocator.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

CQW_ZDisplayList::CQW_ZDisplayList(CQW_ZFlashFile* movie)
    : m_bVisible(1), m_oBackgroundColor(0, 0, 0, 0), m_oBackgroundRGB{0, 0, 0, 0}, m_bBackgroundPainting(1),
      m_fStageWidth(CQW_ZPlayerCfg::s_vLogicalSize.x), m_fStageHeight(CQW_ZPlayerCfg::s_vLogicalSize.y),
      m_fOffsetX(0.0f), m_fOffsetY(0.0f), m_poFirstObj(nullptr), m_poCharacterMng(nullptr), m_poMovie(movie),
      m_poOpenMask(nullptr), m_oDrawMatrix(NOX::GMatrix::IdentityFlag), m_oSecondMatrix(NOX::GMatrix::IdentityFlag),
      m_bStaticTexts(0), m_poRenderDevice(nullptr) {
    SetStageSize(m_fStageWidth, m_fStageHeight);
    for (NOX::GVector2& uv : m_aoTexCoords) uv.Set(0.0f, 0.0f);
    SetBackgroundColor(m_oBackgroundColor);
    CQW_ZPlayer* player = movie ? movie->GetPlayer() : nullptr;
    NOX::CEngine* engine = player ? player->GetEngine() : nullptr;
    // Any missing link in the chain leaves the device null, and Draw then skips the background.
    m_poRenderDevice = engine ? engine->GetRenderDevice() : nullptr;
}

CQW_ZDisplayList::~CQW_ZDisplayList() { CleanDisplayList(); }

void CQW_ZDisplayList::SetStageSize(float width, float height) {
    m_fStageWidth = width;
    m_fStageHeight = height;
    // Triangle strip order: the two triangles share the edge between corners 1 and 2.
    m_aoCorners[0].Set(0.0f, 0.0f);
    m_aoCorners[1].Set(0.0f, height);
    m_aoCorners[2].Set(width, 0.0f);
    m_aoCorners[3].Set(width, height);
}

void CQW_ZDisplayList::SetBackgroundColor(const NOX::GColor& color) {
    // The RGB record is not touched here; only the other overload sets both.
    m_oBackgroundColor = color;
    for (NOX::GColor& c : m_aoColors) c = color;
}

void CQW_ZDisplayList::SetBackgroundColor(const QW_RGB& color) {
    m_oBackgroundRGB = color;
    SetBackgroundColor(color.ToGColor());
}

void CQW_ZDisplayList::SetOffset(float x, float y) {
    m_fOffsetX = x;
    m_fOffsetY = y;
    // Element 14, the depth translation, is carried over; only x and y move.
    m_oDrawMatrix.SetTranslation(NOX::GVector3(x, y, m_oDrawMatrix.m[14]));
    // Every combined transform starts from the draw matrix: the cached ones are stale.
    for (CQW_ZPlacedObj* obj = m_poFirstObj; obj; obj = obj->GetNext()) obj->SetRecMatrixDirty();
}

void CQW_ZDisplayList::CleanDisplayList() {
    CQW_ZAllocator* pools = m_poMovie ? m_poMovie->GetAllocator() : CQW_ZAllocator::s_poAllocator;
    while (CQW_ZPlacedObj* obj = m_poFirstObj) {
        // Uninit takes the object off the list and so advances the head; it must run before the
        // memory is given back.
        obj->Uninit();
        if (m_poFirstObj == obj) m_poFirstObj = obj->GetNext();  // an object that did not leave
        if (pools) pools->Delete(obj);
    }
    // The mask was one of the objects just deleted, or below one.
    m_poOpenMask = nullptr;
}

void CQW_ZDisplayList::Draw(float dt) {
    if (!m_bVisible) return;
    NOX::CRenderDevice* device = m_poRenderDevice;
    if (m_bBackgroundPainting && device) {
        // No texture is bound, so the quad shows its vertex colours.
        device->SetRenderState(NOX::eRSM_TEXTURE, NOX::RenderStateValue(0));
        device->SetTransform(NOX::eTRANSFORM_WORLD, m_oDrawMatrix);
        device->DrawIndexedPrimitiveUP(NOX::eMESHPRIMITIVE_TRIANGLESTRIP, m_aoCorners, m_aoTexCoords, m_aoColors, 4, 2,
                                       NOX::GColor(255, 255, 255, 255), NOX::eTEXTUREFILTER_LINEAR,
                                       NOX::eTEXTUREFILTER_LINEAR, NOX::eTEXTUREFILTER_LINEAR, NOX::eTEXTUREADDRESS_WRAP,
                                       NOX::eTEXTUREADDRESS_WRAP);
    }
    CQW_ZPlacedObj::DrawSiblings(m_poFirstObj, dt);
}
