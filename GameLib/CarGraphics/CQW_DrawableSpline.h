// A flat translucent ribbon that follows the computer drivers' guidance spline around the
// whole track ("DrawSpline"), drawn over the road once a viewport, after the track's
// transparent objects and before the car shadows (CGameWorld::RenderAll). The
// graphics manager makes it for races that ask for a guide line; the heads-up display may
// change its colour each frame.
#pragma once
#include "Core/GColor.h"
#include "Engine/Scene/CObject3d.h"

class CQW_SplineInfo;

namespace NOX {

class CWorld;
class IVertexBuffer;

class CQW_DrawableSpline : public CObject3d {
public:
    // Vertices of one draw at most.
    static constexpr int kMaxDrawVertices = 1024;

    CQW_DrawableSpline();
    // Gives the vertices back.
    ~CQW_DrawableSpline() override;

    // The ribbon along the samples' walk from first (each sample's first successor)
    // until it ends, comes back to first or has taken maxSteps steps (a walk that loops
    // without passing first stops there), closed back onto its first pair: two vertices
    // per sample, width wide, height above the samples. False, nothing built, without
    // samples or when memory is short.
    bool MakeSpline(const CQW_SplineInfo* first, const CWorld* world, const char* name, const GColor& colour,
                    float width, float height, int maxSteps);
    // The pair of vertices v, v + 1 of one sample, left and right of it.
    static void AddSplineVertSegment(const CQW_SplineInfo* sample, IVertexBuffer* buffer, int vertex, float halfWidth,
                                     float height);
    // The n-th draw of a ribbon of count vertices: its first vertex and its count (each
    // draw after the first starts two vertices before the last one ended, so that no
    // triangle of the strip is lost between draws). False past the last draw.
    static bool GetDraw(int count, int n, int& firstVertex, int& vertices);

    // The ribbon as triangle strips in the colour, blended, untextured, both faces.
    void Render(const CRenderDeviceStateContext& context, const CCamera* camera, u32 renderFlags) const override;

    void SetColor(const GColor& colour) { m_oColor = colour; }
    const GColor& GetColor() const { return m_oColor; }
    int GetNumSamples() const { return m_iNumSamples; }
    bool IsBuilt() const { return m_bBuilt; }
    IVertexBuffer* GetVertexBuffer() const { return m_poVertexBuffer; }

private:
    IVertexBuffer* m_poVertexBuffer;  // one reference
    GColor m_oColor;
    s32 m_iNumSamples;
    bool m_bBuilt;
};

}  // namespace NOX
