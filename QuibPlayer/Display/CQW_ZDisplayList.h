// What one movie shows: the top-level placed objects in ascending depth, with the
// stage's size and background, the movie's offset on the screen (its draw matrix) and
// the mask whose scope is being drawn. The drawing world draws it every frame.
#pragma once
#include "Core/GColor.h"
#include "Core/GMatrix.h"
#include "Core/GVector2.h"
#include "Platform/Types.h"
#include "QuibPlayer/Display/QW_RGB.h"

namespace NOX {
class CRenderDevice;
}
class CQW_ZCharacterMng;
class CQW_ZFlashFile;
class CQW_ZPlacedObj;

class CQW_ZDisplayList {
public:
    // Visible, background colour 0 painted, the logical screen as the stage until the
    // movie's header gives its own, no offset, no objects; the engine's render device.
    explicit CQW_ZDisplayList(CQW_ZFlashFile* movie);
    // Cleans the list.
    ~CQW_ZDisplayList();

    // Moves the whole movie on the screen.
    void SetOffset(float x, float y);
    float GetOffsetX() const { return m_fOffsetX; }
    float GetOffsetY() const { return m_fOffsetY; }
    // The background quad (when painted), then the top-level objects in depth order.
    void Draw(float dt);
    // Uninitialises every top-level object and returns it to the pools.
    void CleanDisplayList();

    // The stage from the movie's header: its size and the background quad's corners.
    void SetStageSize(float width, float height);
    float GetStageWidth() const { return m_fStageWidth; }
    float GetStageHeight() const { return m_fStageHeight; }
    void SetBackgroundColor(const NOX::GColor& color);
    // The movie's colour: kept as the record colour and as the quad's corners.
    void SetBackgroundColor(const QW_RGB& color);
    const NOX::GColor& GetBackgroundColor() const { return m_oBackgroundColor; }
    const QW_RGB& GetBackgroundRGB() const { return m_oBackgroundRGB; }
    void SetBackgroundPainting(bool paint) { m_bBackgroundPainting = paint ? 1 : 0; }
    bool GetBackgroundPainting() const { return m_bBackgroundPainting != 0; }
    bool IsVisible() const { return m_bVisible != 0; }
    void SetVisible(bool visible) { m_bVisible = visible ? 1 : 0; }
    // Objects placed while set start with static texts.
    void SetStaticTexts(bool on) { m_bStaticTexts = on ? 1 : 0; }
    bool GetStaticTexts() const { return m_bStaticTexts != 0; }

    CQW_ZPlacedObj* GetFirstObj() const { return m_poFirstObj; }
    void SetFirstObj(CQW_ZPlacedObj* obj) { m_poFirstObj = obj; }
    CQW_ZPlacedObj* GetOpenMask() const { return m_poOpenMask; }
    void SetOpenMask(CQW_ZPlacedObj* mask) { m_poOpenMask = mask; }
    CQW_ZCharacterMng* GetCharacterMng() const { return m_poCharacterMng; }
    void SetCharacterMng(CQW_ZCharacterMng* characters) { m_poCharacterMng = characters; }
    CQW_ZFlashFile* GetMovie() const { return m_poMovie; }
    // The world transform of the whole movie: the identity moved by the offset.
    const NOX::GMatrix& GetDrawMatrix() const { return m_oDrawMatrix; }
    NOX::CRenderDevice* GetRenderDevice() const { return m_poRenderDevice; }
    const NOX::GVector2* GetTexCoords() const { return m_aoTexCoords; }
    const NOX::GColor* GetVertexColors() const { return m_aoColors; }

    CQW_ZDisplayList(const CQW_ZDisplayList&) = delete;
    CQW_ZDisplayList& operator=(const CQW_ZDisplayList&) = delete;

private:
    u8 m_bVisible;
    NOX::GColor m_oBackgroundColor;
    QW_RGB m_oBackgroundRGB;
    u8 m_bBackgroundPainting;
    float m_fStageWidth, m_fStageHeight;
    float m_fOffsetX, m_fOffsetY;
    CQW_ZPlacedObj* m_poFirstObj;
    CQW_ZCharacterMng* m_poCharacterMng;
    CQW_ZFlashFile* m_poMovie;
    CQW_ZPlacedObj* m_poOpenMask;
    NOX::GMatrix m_oDrawMatrix;
    NOX::GMatrix m_oSecondMatrix;
    NOX::GVector2 m_aoCorners[4];
    NOX::GVector2 m_aoTexCoords[4];
    NOX::GColor m_aoColors[4];
    u8 m_bStaticTexts;
    NOX::CRenderDevice* m_poRenderDevice;
};
