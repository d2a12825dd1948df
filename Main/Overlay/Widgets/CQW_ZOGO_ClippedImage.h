// A picture whose clip ratio its owner writes (the rpm bar); the widget keeps the ratio
// and its changed flag, and draws the picture as the movie authored it.
#pragma once
#include "Main/Overlay/CQW_ZOGOImage.h"

class CQW_ZOGO_ClippedImage : public CQW_ZOGOImage {
public:
    CQW_ZOGO_ClippedImage() = default;
    ~CQW_ZOGO_ClippedImage() = default;

    bool PreDraw(float) override { return true; }

    void SetClipRatio(float ratio) {
        m_fClipRatio = ratio;
        m_bRatioChanged = true;
    }
    float GetClipRatio() const { return m_fClipRatio; }
    bool IsRatioChanged() const { return m_bRatioChanged; }

private:
    float m_fClipRatio = 0.0f;
    bool m_bRatioChanged = false;
    bool m_bFirst = true;  // not read: the gauge owns the drawing of the bar

public:
    bool IsFirst() const { return m_bFirst; }
};
