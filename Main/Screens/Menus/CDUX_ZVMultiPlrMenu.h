// The multiplayer menu ("Menu\multiplayer_menu."): instant action, tournament and
// survivor. Every request it sees marks the career as multiplayer; a mode button writes
// its race mode (and, but for the tournament, event 0) before the flow gets it.
#pragma once
#include "Main/FrontEnd/CDUX_ZVTextMenu.h"

class CDUX_ZVMultiPlrMenu : public CDUX_ZVTextMenu {
public:
    CDUX_ZVMultiPlrMenu(CQW_ZFlashFile* file, int* focusStore);

    void InitWindow() override;

protected:
    void BeforeFlash(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    // "TXT_desc" and the menu buttons come before the common registration.
    bool RegistersCommonFirst() const override { return false; }

private:
    // "TXT_desc_multiplayer": the description is shown in "TXT_desc", so this field is
    // given an empty text.
    static const CDUX_ZOTextEntry& GetEmptyText(CDUX_ZView* view, float dt);
};
