// A nested timeline: every placed instance plays the sprite's own tag stream through its
// own bookmark, at its movie's frame rate, one frame at most a call, looping at its end
// (a one-frame sprite shows its frame and stops). The objects of that timeline are the
// placed sprite's children; the sprite draws nothing itself and answers hit tests over
// them.
#pragma once
#include "QuibPlayer/Display/CQW_ZCharacter.h"
#include "QuibPlayer/Display/SQW_ZSpriteDef.h"

class CQW_ZSprite : public CQW_ZCharacter {
public:
    // Kind 6 with its definition (frame count and tag stream).
    CQW_ZSprite(CQW_ZCharacterMng* owner, u16 id, const SQW_ZSpriteDef& definition);

    bool IsFrameNeeded() override { return true; }
    bool IsDrawNeeded() override { return false; }
    void Frame(CQW_ZPlacedObj* obj, float dt) override;
    void Draw(CQW_ZPlacedObj*) override {}
    const SQW_ZSpriteDef* GetDefinition() override { return &m_oDefinition; }
    // The children's hit nearest to the origin (the first one found without out).
    bool Intersection(CQW_ZPlacedObj* obj, const NOX::GVector2& origin, const NOX::GVector2& direction,
                      NOX::GVector2* out) override;
    bool Intersection(const NOX::GMatrix2D&, const NOX::GVector2&, const NOX::GVector2&, NOX::GVector2*) override {
        return false;
    }
    bool IsPointInside(CQW_ZPlacedObj* obj, const NOX::GVector2& point) override;
    bool IsPointInside(const NOX::GMatrix2D&, const NOX::GVector2&) override { return false; }
    // The average of the children's middle points; without children out is left alone.
    void GetMiddlePoint(CQW_ZPlacedObj* obj, NOX::GVector2* out) override;
    void GetMiddlePoint(const NOX::GMatrix2D&, NOX::GVector2*) override {}

private:
    SQW_ZSpriteDef m_oDefinition;
};
