// A still picture behind (or over) the menus, from a graphics library of the menu
// player's cache named after the picture: one full-screen texture, two bands of three
// textures above and below the menu ("name1" to "name6"), or four quarters ("nameA" to
// "nameD"), whichever the library holds first. Loads are counted: while one picture is
// in use, requests for another only count, and the picture goes with the Uninit that
// brings the count back to 0, its library's reference with it.
//
// Main thread only.
#pragma once
#include "Core/GColor.h"
#include "Core/GVector2.h"
#include "Platform/Types.h"

class CQW_ZPlayerTxtMng;
class CQW_ZTexture;
class CQW_ZTextureLib;

namespace NOX {
class CCamera;
class CRenderDevice;
}  // namespace NOX

class CQW_BackgroundLoadedTxt {
public:
    static constexpr unsigned int kMaxQuads = 6;
    static constexpr unsigned int kMaxVertices = 4 * kMaxQuads;
    static constexpr u8 kNoLibrary = 0xFF;
    // The menu's height between the two bands, and where each band sits against it.
    static constexpr int kMenuHeight = 388;
    static constexpr int kBandHeight = 128;

    CQW_BackgroundLoadedTxt();
    virtual ~CQW_BackgroundLoadedTxt();
    CQW_BackgroundLoadedTxt(const CQW_BackgroundLoadedTxt&) = delete;
    CQW_BackgroundLoadedTxt& operator=(const CQW_BackgroundLoadedTxt&) = delete;

    // The picture name (kept, not copied: the flow's state data) counted in; the first
    // loads its library and lays out its quads.
    void LoadTexture(const char* name);
    // One count fewer; at 0 the textures go back to their library.
    void Uninit();
    // The quads whose texture exists, in screen pixels, through the shared screen
    // camera. 0.
    int Draw();
    // Every vertex's alpha; nothing before a picture was laid out.
    void SetOpacity(unsigned char alpha);
    // How quad q is drawn: -1 whole, else in that many rectangles of the screen outside
    // which every texel it samples is clear (0: not at all). Worked out on first use.
    int GetDrawnRects(unsigned int quad);
    // Whether quads are held to those rectangles (on by default); for comparisons and
    // benchmarks: the pixels are the same either way.
    static void SetHeldToShownTexels(bool on) { s_bHeld = on; }

    // The cache the libraries come from (the application's menu player's when none was
    // given; tests give their own).
    static void SetTextureCache(CQW_ZPlayerTxtMng* cache) { s_poCache = cache; }
    // The screen camera all layers share, made on first draw; given back at exit.
    static void ReleaseScreenCamera();

    const char* GetName() const { return szName; }
    int GetRefCount() const { return iRefCount; }
    unsigned int GetVertexCount() const { return uiVertexCount; }
    bool HasVertices() const { return bVertices; }
    const NOX::GVector2* GetPositions() const { return pvPos; }
    const NOX::GVector2* GetUvs() const { return pvUv; }
    const NOX::GColor* GetColors() const { return pColors; }
    CQW_ZTexture* GetTexture(unsigned int quad) const { return quad < kMaxQuads ? apoTexture[quad] : nullptr; }
    u8 GetLibrary() const { return ucLibrary; }

private:
    static CQW_ZPlayerTxtMng* Cache();
    // The layouts; each answers whether its first texture exists.
    bool LayOutOne(CQW_ZTextureLib& library, unsigned int w, unsigned int h);
    bool LayOutBands(CQW_ZTextureLib& library, unsigned int h);
    void LayOutQuarters(CQW_ZTextureLib& library, unsigned int w, unsigned int h);
    // Quad i at (x, y, width, height) with the texture's mapping of the unit corners.
    void SetQuad(unsigned int quad, int x, int y, int width, int height, CQW_ZTexture* texture);
    static CQW_ZTexture* Find(CQW_ZTextureLib& library, const char* name, const char* suffix);
    static NOX::CCamera* ScreenCamera();

    // What a quad's texture says about the pixels it changes, worked out once per texture
    // from its texels: rectangles of the screen outside which every texel the quad samples
    // is clear (alpha 0: the blend leaves the frame as it is there), so that its draw is
    // held to them.
    static constexpr unsigned int kMaxRects = 8;
    struct SQuadCover {
        const void* pTexels = nullptr;  // the level the cover was worked out from
        bool bKnown = false;            // the texels could be read
        bool bWhole = true;             // no rectangles: the quad is drawn whole
        unsigned int uiRects = 0;
        int aiRect[kMaxRects][4] = {};  // left, top, width, height in screen pixels
    };
    // The quad's cover, worked out again when its texture's texels moved.
    const SQuadCover& Cover(unsigned int quad);

    NOX::GVector2 pvPos[kMaxVertices];
    NOX::GVector2 pvUv[kMaxVertices];
    NOX::GColor pColors[kMaxVertices];
    bool bVertices;  // the arrays hold a layout
    unsigned int uiVertexCount;
    CQW_ZTexture* apoTexture[kMaxQuads];
    SQuadCover aoCover[kMaxQuads];
    u8 ucLibrary;
    const char* szName;
    int iRefCount;

    static CQW_ZPlayerTxtMng* s_poCache;
    static NOX::CCamera* s_poScreenCamera;  // one reference
    static bool s_bHeld;
};
