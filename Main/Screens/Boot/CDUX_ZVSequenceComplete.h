// The screen that closes a career season ("Menu\season_complete."): it stands until the
// player confirms it (A or START), then leaves with "END_GAME_FMV" (the ending film) when
// every Veteran season race of championships 0 to 5 carries a medal of the player's, else
// with "PCBTN_confirm". Leaving on its first frame by itself, it was gone before the player
// saw it and the confirm never counted. The music is off while it shows; every input
// message is swallowed.
#pragma once
#include "Main/FrontEnd/CDUX_ZView.h"

class CDUX_ZVSequenceComplete : public CDUX_ZView {
public:
    // Stops the music and decides whether the career is complete.
    explicit CDUX_ZVSequenceComplete(CQW_ZFlashFile* file);
    // The menu music back.
    ~CDUX_ZVSequenceComplete() override;

    void Frame(float dt) override;
    bool PreDraw(float) override { return true; }
    bool CommandFilter(const SInputMessage* msg) override;
    void UninitWindow() override;

    bool IsCareerComplete() const { return m_bCareerComplete; }

private:
    bool m_bCareerComplete;
    bool m_bConfirmed = false;
};
