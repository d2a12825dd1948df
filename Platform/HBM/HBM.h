// The console's HOME button menu library, as the engine uses it. The stand-in's menu is
// its own (docs/formats/home-menu.md): a dimmed frame with a panel of three choices
// (back to the game, to the console's menu, reset) written in the ROM font, chosen with
// the remote's pointer and A, or with up, down and A; HOME closes it. It reads its data
// files (layout, messages, configuration, two sound archives) from the buffers the
// caller loaded, draws with GX under the caller's projection, and makes no sound.
#pragma once
#include "Platform/KPAD/KPAD.h"
#include "Platform/Types.h"

// What HBMGetSelectBtnNum answers.
enum HBMSelectBtnNum {
    HBM_SELECT_NULL = -1,   // no choice yet
    HBM_SELECT_HOMEBTN = 0,  // back to the game
    HBM_SELECT_BTN1 = 1,     // the console's menu
    HBM_SELECT_BTN2 = 2,     // reset
};

typedef int (*HBMSoundCallback)(int event, int num);

// The menu's data: buffers the caller loaded and what the menu is to look like.
struct HBMDataInfo {
    void* layoutBuf;        // the language's layout archive
    void* spkSeBuf;         // the speaker sound archive
    void* msgBuf;           // the message table
    void* configBuf;        // the configuration text
    void* mem;              // work memory for the library
    HBMSoundCallback sound_callback;
    int backFlag;
    int region;             // the console language: the message table's column
    int cursor;
    int messageFlag;
    u32 configBufSize;
    u32 memSize;
    f32 frameDelta;         // animation step per drawn frame (1 at 60 Hz)
    Vec2 adjust;            // horizontal and vertical scale of the menu's drawing
    void* pAllocator;
};

// One remote as the menu sees it: its newest sample (null when none), its cursor
// position (-1 to 1 each way, y downwards) and what is plugged into it.
struct HBMKPadData {
    KPADStatus* kpad;
    Vec2 pos;
    u32 use_devtype;
};

struct HBMControllerData {
    HBMKPadData wiiCon[4];
};

// Builds the menu from the loaded files. A file the menu cannot read leaves its part at
// the stand-in's defaults (logged).
void HBMCreate(const HBMDataInfo* info);
void HBMDelete();
// The menu's opening state: no choice, the first choice focused.
void HBMInit();
// Applies the data's adjustment (TRUE) or draws unscaled (FALSE).
void HBMSetAdjustFlag(BOOL flag);
// Reads one drawn frame of the remotes; answers the choice (as HBMGetSelectBtnNum).
HBMSelectBtnNum HBMCalc(const HBMControllerData* controller);
// HBM_SELECT_NULL until a choice is made, then the choice until HBMInit.
HBMSelectBtnNum HBMGetSelectBtnNum();
// Draws the menu over the frame, in the caller's projection (x -304..304, y -228..228
// upwards), loading position matrix 1 and leaving blending, depth and the texture
// environment set as it needed them.
void HBMDraw();

// Sounds: the archive is checked and the calls are kept; nothing is heard.
void HBMCreateSound(void* soundData, void* memBuf, u32 memSize);
void HBMDeleteSound();
void HBMUpdateSound();

// Host additions, for tests: whether the menu and its sounds exist, how many sound
// updates there were, and the labels of the three choices in the language chosen.
BOOL HBMHostIsCreated();
BOOL HBMHostIsSoundCreated();
u32 HBMHostSoundUpdates();
const char* HBMHostChoiceLabel(int choice);
// The focused choice (0 to 2).
int HBMHostFocus();
