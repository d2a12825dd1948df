// A placeholder of the challenge's head-up movie ("MOV_LAYOUT_1", "MOV_LAYOUT_2", named
// by the view): it only binds its object and hides it; the view takes its place.
#pragma once
#include "Main/Overlay/Widgets/CQW_ZOGO_GenericChallengeObject.h"
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"

class CQW_ZOGOLayoutBox : public CQW_ZOGO_GenericChallengeObject {
public:
    CQW_ZOGOLayoutBox() : CQW_ZOGO_GenericChallengeObject("", false) {}

    void Frame(float) override {}
    using CQW_ZOGO_GenericChallengeObject::RegisterObj;
    // The object of its name, hidden. True when taken.
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name);
};
