// The driver bar of the starting grid: one car's opponent flag ("MOV_pos_1" to "8",
// named by the grid view) with its condition bar. It keeps itself out of sight while it
// has a car and is switched on, so the grid shows the cars themselves; its texts belong
// to the grid view.
#pragma once
#include "Main/Overlay/Widgets/CQW_ZOGO_RPGFlag.h"

class CQW_ZOGO_RPGFadingFlag : public CQW_ZOGO_RPGFlag {
public:
    // Active; bound to no name until its owner gives one.
    CQW_ZOGO_RPGFadingFlag();
    ~CQW_ZOGO_RPGFadingFlag() override {}

    // The movie object it binds to (at most 23 characters kept).
    void SetName(const char* name);
    // Its own name binds it; an object inside its object goes to the condition bar and
    // that bar's pictures. No name text, no blinking.
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name);
    // With a car and switched on: its object and everything in it hidden.
    void Frame(float dt) override;
};
