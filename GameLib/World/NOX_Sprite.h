// A flat textured rectangle placed and sized in screen pixels and drawn over whatever is
// on screen: a model of one unit quad centred on its origin, scaled and moved by its
// local matrix, with an orthographic camera of its own that maps the display in pixels
// (y downward). Its picture comes from a texture archive (".bin") loaded by name; the
// archive memory stays the caller's and must outlive the picture.
//
// Drawing: depth test and writes, alpha test and culling off, blending by source alpha;
// then for each sprite BeforeRender(current camera), the model's Render with the
// sprite's camera, AfterRender(current camera).
#pragma once
#include "Engine/Scene/CModel3d.h"

namespace NOX {

class CArchiveMemory;
class CCamera;
class CRenderDevice;
class GString;
class ITexture;

class NOX_Sprite : public CModel3d {
public:
    static constexpr u32 kClassId = 0xEBA0BABEu;
    static const char* const kTechniqueName;

    // A sprite with its quad, material and camera, at pixel (0, 0), without a picture.
    // Null without memory.
    static CObject3d* Create();
    // Enters the class in the scene-object registry.
    static void Register();
    unsigned int GetClassId() const override { return kClassId; }

    // The quad mesh (its material a generic material of the textured-material
    // technique), the bounds, the camera when there is none, the position (0, 0).
    void Init();
    // The quad scaled to width x height pixels (a scale set before is replaced).
    void SetSize(int width, int height);
    void GetSize(int& width, int& height) const;
    // The quad's centre at pixel (x, y) from the display's top-left corner.
    void SetPos(int x, int y);
    int GetPosX() const { return m_iPosX; }
    int GetPosY() const { return m_iPosY; }
    // The material's diffuse alpha becomes opacity (its colour stays), the opacity
    // opacity / 255.
    void SetOpacity(unsigned char opacity);
    float GetOpacity() const { return m_fOpacity; }
    // Loads folder + the name's base + ".bin" into memory and shows the texture named
    // textureName (the whole name) of its texture manager at its own size. 1; 0, with the
    // picture and size kept, when the archive does not load or does not hold the name.
    int ImportSerialisedTexture(CArchiveMemory* memory, const GString& textureName, const GString& folder);
    // Binds the sprite's camera to the render device (the engine's when none is given)
    // in place of current, and back.
    void BeforeRender(CCamera* current, CRenderDevice* device = nullptr);
    void AfterRender(CCamera* current, CRenderDevice* device = nullptr);
    CCamera* GetCamera() const { return m_poCamera; }
    ITexture* GetTexture() const { return m_poTexture; }

protected:
    NOX_Sprite();
    ~NOX_Sprite() override;

private:
    // The matrix's rows 0 and 1 rescaled to the size, row 2 to length 1.
    void ApplyScale();

    ITexture* m_poTexture;  // the material holds the reference
    int m_iPosX;
    int m_iPosY;
    int m_iWidth;
    int m_iHeight;
    float m_fOpacity;
    CCamera* m_poCamera;  // one reference
};

}  // namespace NOX
