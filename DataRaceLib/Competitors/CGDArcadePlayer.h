// The arcade mode's human player: one car per car template, each unlocked exactly when
// its template is.
#pragma once
#include "DataRaceLib/Competitors/CGDPlayer.h"

class CGDArcadePlayer : public CGDPlayer {
public:
    // One car per loaded template of CGDCarTemplateMng::s_oMe, in template order, car i
    // with template i. The reader is not used. False without memory.
    bool Load(CRWStruct* reader = nullptr, int handle = -1) override;
    // As a manufacturer's, then each car unlocked as its template is and the first
    // unlocked car current (null when none is).
    void Init() override;
};
