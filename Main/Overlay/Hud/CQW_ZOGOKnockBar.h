// The knock-out challenge's row of cars ("MOV_KNOCKOUT"): the intimidation bar's row,
// its slashes over the opponents the human car has knocked out, and the human car's own
// marker hidden as it binds.
#pragma once
#include "Main/Overlay/Hud/CQW_ZOGOIntimidationBar.h"

class CQW_ZOGOKnockBar : public CQW_ZOGOIntimidationBar {
public:
    static constexpr const char* kName = "MOV_KNOCKOUT";

    CQW_ZOGOKnockBar() : CQW_ZOGOIntimidationBar(kName, true) {}

protected:
    uint8_t Mask(const CQW_PlayComponent& human) const override;
};
