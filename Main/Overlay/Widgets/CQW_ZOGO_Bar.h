// A bar of the head-up condition widgets: a movie object with three pictures (the
// maximum, the not-available picture and the current level) that the game stretches along
// x. SetSize addresses them by index: 0 not available, 1 maximum, 2 current.
#pragma once
#include "Main/Overlay/CQW_ZOGOImage.h"
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"
#include "QuibPlayer/Views/CQW_ZFrameInterface.h"

class CQW_ZOGO_Bar : public CQW_ZFrameInterface {
public:
    enum EPicture { ePic_NotAvail = 0, ePic_Max = 1, ePic_Current = 2, kPictures };

    // The bar's object and its pictures' names (the owner's texts, kept as names).
    CQW_ZOGO_Bar(const char* name, const char* maxName, const char* notAvailName, const char* currentName);
    ~CQW_ZOGO_Bar();

    void Frame(float) override {}
    // Picture which stretched to fraction (at most 1.0) of its authored width; other
    // indices do nothing.
    void SetSize(float fraction, int which);
    // The bar's own object binds it; an object inside it goes to the pictures in the
    // order not available, maximum, current. True when taken.
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name);

    CQW_ZOGOImage& GetPicture(int which) { return which == ePic_Max ? m_oMax : which == ePic_NotAvail ? m_oNotAvail : m_oCurrent; }
    static bool IsInside(const CQW_ZPlacedObj* obj, const CQW_ZPlacedObj* ancestor);

protected:
    CQW_ZOGOImage m_oMax;
    CQW_ZOGOImage m_oNotAvail;
    CQW_ZOGOImage m_oCurrent;
};
