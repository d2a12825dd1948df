// The Nunchuk notice over a player's part of the screen (the movies
// "Menu\NunchukDisconnected1." and "2.", on the top view layer). Each frame it checks
// whether the player's controller layout needs the remote's add-on and whether that is
// in; while it is out the notice is drawn and the race is paused ("OPTIONS") as soon as
// the movie's navigation is free.
#pragma once
#include <cstdint>

#include "QuibPlayer/Views/CQW_ZView.h"

class CQW_PadDisconnectedAddOn : public CQW_ZView {
public:
    // Layouts above this one need the remote's add-on.
    static constexpr int kLastLayoutWithoutAddOn = 2;

    // Connected, layout 0, player 0; its movie goes to view layer 3.
    explicit CQW_PadDisconnectedAddOn(CQW_ZFlashFile* file);
    ~CQW_PadDisconnectedAddOn() override {}

    void Frame(float dt) override;
    // The notice shows only while the add-on is out, the layout is not 0 and pad
    // notices are on.
    bool PreDraw(float dt) override;

    void SetPlayer(int player) { m_iPlayer = player; }
    int GetPlayer() const { return m_iPlayer; }
    bool IsAddOnConnected() const { return m_bAddOnConnected; }

private:
    bool m_bAddOnConnected;
    int8_t m_cLayout;
    int32_t m_iPlayer;
};
