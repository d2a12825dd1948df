// Lines across the track at given distances along the guidance spline ("DrawLine"), the
// check points of a speed challenge; each line is clipped to the road by the track's map.
// The race world's passes never draw it (render mask 16).
#pragma once
#include "Core/GColor.h"
#include "Engine/Scene/CObject3d.h"

class CQW_AdjMap;
class CQW_ObstacleManager;
class CQW_SplineInfo;

namespace NOX {

class IVertexBuffer;

class CQW_DrawableLine : public CObject3d {
public:
    static constexpr float kNeverCulledRadius = 1000000.0f;
    static constexpr int kVerticesPerLine = 10;  // room per line; six are used

    CQW_DrawableLine();
    ~CQW_DrawableLine() override;

    // Room for n lines; the object is built from then on. False when memory is short.
    bool Create(int n);
    // The n lines, width wide along the track and height above it, at the distances
    // travelled from the start line (the lap's samples first .. first + numSamples - 1,
    // interpolated between neighbours); clipped to the road triangles of the obstacle
    // manager's map when it has one.
    bool MakeLine(float width, float height, const float* distances, int n, const GColor& colour,
                  const CQW_ObstacleManager* obstacles, const CQW_SplineInfo* first, int numSamples);
    // The triangles as one list in the colour.
    void Render(const CRenderDeviceStateContext& context, const CCamera* camera, u32 renderFlags) const override;
    // Whether the map's triangle is road: "TARMAC", "TUNNEL", "TARMAC1", "TARMAC2", "WET".
    static bool DrawLineTrackMaterial(int triangle, const CQW_AdjMap* map);

    void SetColor(const GColor& colour) { m_oColor = colour; }
    const GColor& GetColor() const { return m_oColor; }
    bool IsBuilt() const { return m_bBuilt; }
    IVertexBuffer* GetVertexBuffer() const { return m_poVertexBuffer; }

private:
    IVertexBuffer* m_poVertexBuffer;  // one reference
    GColor m_oColor;
    bool m_bBuilt;
};

}  // namespace NOX
