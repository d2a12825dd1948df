// The stand-in HOME menu's state, shared by its calls (HBM.cpp) and its drawing
// (HBMDraw.cpp).
#pragma once
#include <mutex>

#include "Platform/HBM/HBM.h"
#include "Platform/HBM/HBMDataFiles.h"

namespace HBMImpl {

struct Remote {
    bool known = false;  // a sample was seen since the menu opened
    u32 hold = 0;
    bool cursorShown = false;
    float x = 0.0f, y = 0.0f;  // the cursor in menu units
};

struct Menu {
    std::mutex lock;
    bool created = false;
    bool adjustOn = false;
    bool soundCreated = false;
    u32 soundUpdates = 0;
    HBMDataInfo info = {};
    Host::HomeMenuLayout layout = Host::DefaultHomeMenuLayout();
    Host::HomeMenuTexts texts = Host::DefaultHomeMenuTexts();
    Host::HomeMenuConfig config;
    HBMSelectBtnNum selected = HBM_SELECT_NULL;
    int focus = 0;
    Remote remotes[4];

    // Everything but the lock back to its start.
    static Menu Fresh() { return Menu(); }
    Menu() = default;
    Menu& operator=(const Menu& other) {
        created = other.created;
        adjustOn = other.adjustOn;
        soundCreated = other.soundCreated;
        soundUpdates = other.soundUpdates;
        info = other.info;
        layout = other.layout;
        texts = other.texts;
        config = other.config;
        selected = other.selected;
        focus = other.focus;
        for (int i = 0; i < 4; ++i) remotes[i] = other.remotes[i];
        return *this;
    }
    Menu(const Menu& other) { *this = other; }

    // The opening state: no choice, the first choice focused, no button known.
    void Open() {
        selected = HBM_SELECT_NULL;
        focus = 0;
        for (Remote& r : remotes) r = Remote();
    }
};

Menu& TheMenu();
// Where a remote's pointer lies in menu units.
void CursorOf(const Menu& menu, const HBMKPadData& pad, float& x, float& y);

}  // namespace HBMImpl
