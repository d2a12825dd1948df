// The heat haze: a copy of the frame drawn back through a grid whose texture
// coordinates jitter every frame, at nine tenths of the camera's depth range, so that
// only distant pixels where the scene left alpha in the frame buffer shimmer.
#pragma once
#include "Core/GVector2.h"
#include "Core/GVector3.h"
#include "Engine/Runtime/AfterFXBase.h"

namespace NOX {

class ITexture2d;

class AfxHeat : public AfterFXBase {
public:
    static constexpr u32 kClassId = 0x10EFBABEu;
    // How far a vertex's texture coordinates move, in texture widths and heights.
    static const float s_fCasualAmpX;
    static const float s_fCasualAmpY;

    // No grid, no texture; restarts the program's random sequence at seed 1. Null
    // without memory.
    static AfterFXBase* Create();

    unsigned int GetClassId() const override { return kClassId; }
    void CommitChanges() override {}
    // UpdateHeat.
    void Update(float& t, float& dt) override;
    // BlitHeat.
    void Render(CRenderDevice* device, const CCamera* camera, unsigned int flags) const override;
    // Frees the grid and gives the texture back; harmless twice.
    void Uninit();

    // A grid of columns x rows vertices over width x height pixels, columns and rows
    // integer steps apart (width / (columns - 1), height / (rows - 1)), and the texture
    // when the effect has none. The same grid size again keeps the grid and its jitter.
    // False, with the grid freed, for a grid below 2 x 2 or without memory for it; the
    // texture is made in every case.
    bool Init(u32 columns, u32 rows, int width, int height);
    // A new jitter: each vertex's texture coordinates move along the diagonal by one
    // random amount within the amplitudes.
    void UpdateHeat(float ignored);
    // Draws the grid over the camera's viewport (nothing without a grid or texture).
    void BlitHeat(const CCamera* camera) const;

    u32 GetColumns() const { return m_uiColumns; }
    u32 GetRows() const { return m_uiRows; }
    int GetWidth() const { return m_iWidth; }
    int GetHeight() const { return m_iHeight; }
    u32 GetNumTriangles() const { return m_uiNumTriangles; }
    const GVector3* GetPositions() const { return m_pvPositions; }
    const GVector2* GetTexCoords() const { return m_pvTexCoords; }
    ITexture2d* GetTexture() const { return m_poTexture; }

private:
    AfxHeat();
    ~AfxHeat() override;
    void FreeGrid();

    GVector3* m_pvPositions;  // owned, columns x rows, row by row
    GVector2* m_pvTexCoords;  // owned, the same
    u32 m_uiColumns;
    u32 m_uiRows;
    int m_iWidth;
    int m_iHeight;
    ITexture2d* m_poTexture;  // one reference
    u32 m_uiNumTriangles;
};

}  // namespace NOX
