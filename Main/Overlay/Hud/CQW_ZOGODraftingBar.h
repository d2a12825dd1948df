// The drafting challenge's bar ("MOV_DRAFTING"): the drafting seconds gathered over the
// challenge's "DraftingSecs". A streak counts once it is longer than the career's
// drafting threshold, so a streak still below it adds nothing yet.
#pragma once
#include "Main/Overlay/Hud/CQW_ZOGOImageBar.h"

class CQW_ZOGODraftingBar : public CQW_ZOGOImageBar {
public:
    static constexpr const char* kName = "MOV_DRAFTING";

    CQW_ZOGODraftingBar() : CQW_ZOGOImageBar(kName, "SHP_barra") {}

    void SetDraftingTarget(float seconds) { m_fTarget = seconds; }

protected:
    float Value() const override;
};
