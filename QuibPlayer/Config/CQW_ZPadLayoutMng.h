// The screen layouts of the pad messages ("Layouts" of the player options): each an ID
// and the areas (logical screen rectangles) where a pad-message movie may stand.
#pragma once
#include "Platform/Types.h"

class CQW_AbsXmlElement;

class CQW_ZPadLayoutMng {
public:
    struct SArea {
        float fPosX, fPosY, fSizeX, fSizeY;
    };
    struct SLayout {
        s32 iId;
        SArea* pAreas;  // owned
        s32 iAreaCount;
    };

    CQW_ZPadLayoutMng() : m_iCount(0), m_pLayouts(nullptr) {}
    ~CQW_ZPadLayoutMng();

    // One layout per "Layout" child, in order; the count says how many were read.
    void Read(CQW_AbsXmlElement* layouts);
    // The last layout with that ID, or null.
    const SLayout* FindLayout(s32 id) const;

    s32 m_iCount;
    SLayout* m_pLayouts;  // owned

    CQW_ZPadLayoutMng(const CQW_ZPadLayoutMng&) = delete;
    CQW_ZPadLayoutMng& operator=(const CQW_ZPadLayoutMng&) = delete;

private:
    void ReadLayoutInformation(CQW_AbsXmlElement* layout, SLayout* out);
};
