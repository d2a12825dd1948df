// A bitmap character: a texture of the movie's graphics libraries named by id, with its
// size in pixels. It is never placed or drawn itself: the bitmap fill styles of shapes
// read its size and texture. It holds one reference on the texture, found when the
// bitmap is defined (null when no library of the movie has the id).
#pragma once
#include "QuibPlayer/Display/CQW_ZCharacter.h"

class CQW_ZTexture;

class CQW_ZBitmap : public CQW_ZCharacter {
public:
    // Kind 3; the texture (may be null) comes with the reference the caller took on it.
    CQW_ZBitmap(CQW_ZCharacterMng* owner, u16 id, u32 textureId, u16 width, u16 height, CQW_ZTexture* texture);
    // Gives the texture's reference back to the movie's libraries.
    ~CQW_ZBitmap() override;

    bool IsFrameNeeded() override { return false; }
    bool IsDrawNeeded() override { return false; }
    void Frame(CQW_ZPlacedObj*, float) override {}
    void Draw(CQW_ZPlacedObj*) override {}
    // Bitmaps are never hit.
    bool Intersection(CQW_ZPlacedObj*, const NOX::GVector2&, const NOX::GVector2&, NOX::GVector2*) override {
        return false;
    }
    bool Intersection(const NOX::GMatrix2D&, const NOX::GVector2&, const NOX::GVector2&, NOX::GVector2*) override {
        return false;
    }
    bool IsPointInside(CQW_ZPlacedObj*, const NOX::GVector2&) override { return false; }
    bool IsPointInside(const NOX::GMatrix2D&, const NOX::GVector2&) override { return false; }
    // No middle point: out is left as it was.
    void GetMiddlePoint(CQW_ZPlacedObj*, NOX::GVector2*) override {}
    void GetMiddlePoint(const NOX::GMatrix2D&, NOX::GVector2*) override {}
    // A texture of the library goes: the bitmap has none from then on.
    void ForgetTextures(const CQW_ZTextureLib& library) override;

    u32 GetTextureId() const { return m_uiTextureId; }
    u16 GetWidth() const { return m_usWidth; }
    u16 GetHeight() const { return m_usHeight; }
    CQW_ZTexture* GetZTexture() const { return m_poTexture; }

private:
    u32 m_uiTextureId;
    u16 m_usWidth;
    u16 m_usHeight;
    CQW_ZTexture* m_poTexture;
};
