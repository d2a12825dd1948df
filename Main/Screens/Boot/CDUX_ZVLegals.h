// The legal notices ("Menu\legal.", "Menu\licensee_titles."): "TXT_legal" shows the
// shared text "LEGALS", row 0, and the screen ends with "PROCEED" after 5 seconds of being
// the active movie. It has no input of its own.
#pragma once
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "Main/FrontEnd/CDUX_ZView.h"

class CDUX_ZVLegals : public CDUX_ZView {
public:
    explicit CDUX_ZVLegals(CQW_ZFlashFile* file);
    ~CDUX_ZVLegals() override;

    void Frame(float dt) override;
    // The view's own registration, then the legal text binds "TXT_legal".
    void RegisterObj(CQW_ZPlacedObj* obj) override;
    using CDUX_ZView::RegisterObj;
    // Every transition is made after the movie's exit label.
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition*) override { return 2; }

    float GetTimeLeft() const { return m_fTimeLeft; }
    CDUX_ZOText& GetLegalText() { return m_oLegalText; }

private:
    bool m_bTransitionSent;
    float m_fTimeLeft;
    CDUX_ZOText m_oLegalText;
};
