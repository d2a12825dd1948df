// Jumps its timeline to a frame and shows it; the focus stays on the same button when
// the jump rebuilt the objects.
#pragma once
#include "Platform/Types.h"
#include "QuibPlayer/Views/CQW_ZAction.h"

class CQW_ZActionGoToFrame : public CQW_ZAction {
public:
    explicit CQW_ZActionGoToFrame(CQW_ZBinSpriteBookMark* timeline = nullptr, u16 frame = 0)
        : CQW_ZAction(timeline), m_usFrame(frame) {}
    int DoAction(CQW_ZFlashFile* movie) override;

    u16 GetFrame() const { return m_usFrame; }
    void SetFrame(u16 frame) { m_usFrame = frame; }

private:
    u16 m_usFrame;
};
