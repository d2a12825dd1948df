/*
 * Keeps the one HOME menu of the process and turns remote samples into a choice. HBMCreate resets
 * the state, reads the caller's buffers over built-in defaults and opens the menu. HBMCalc then
 * moves the focus until a remote chooses, and that answer stands until the menu is opened again or
 * deleted. Each HBM call here holds the menu's lock, as HBMDraw does. HBMCreate clears the
 * adjustment flag and the sound state, so these have to be set after it.
 */
#include "Platform/HBM/HBM.h"

#include <cstring>
#include <mutex>

#include "Platform/HBM/HBMDataFiles.h"
#include "Platform/HBM/HBMState.h"
#include "Platform/OS/OS.h"
#include "Platform/WPAD/WPAD.h"

namespace HBMImpl {

Menu& TheMenu() {
    static Menu* menu = new Menu();
    return *menu;
}

namespace {

// Half the menu's extent in its units (the caller's projection).
constexpr float kHalfWidth = 304.0f;
constexpr float kHalfHeight = 228.0f;

// Left and bottom edges count as inside, right and top do not: a box at x -150 with width 300
// takes -150 but not 150.
bool Inside(const Host::HomeMenuBox& box, float x, float y) {
    return x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
}

}  // namespace

// With pos.x 0.5 the cursor is at 152; at a horizontal scale of 0.8 it is at 190, which is drawn
// at 152 again. A scale of 0 counts as 1 to avoid dividing by zero.
void CursorOf(const Menu& menu, const HBMKPadData& pad, float& x, float& y) {
    const float sx = menu.adjustOn ? menu.info.adjust.x : 1.0f;
    const float sy = menu.adjustOn ? menu.info.adjust.y : 1.0f;
    // The pointer's y grows downwards, the menu's upwards; the drawing is scaled by the
    // adjustment, so the pointer is scaled back.
    x = pad.pos.x * kHalfWidth / (sx != 0.0f ? sx : 1.0f);
    y = -pad.pos.y * kHalfHeight / (sy != 0.0f ? sy : 1.0f);
}

}  // namespace HBMImpl

using HBMImpl::Menu;
using HBMImpl::TheMenu;

void HBMCreate(const HBMDataInfo* info) {
    Menu& m = TheMenu();
    std::lock_guard<std::mutex> guard(m.lock);
    // The assignment skips the mutex, so the guard taken above stays valid.
    m = Menu::Fresh();
    if (info) m.info = *info;
    m.layout = Host::DefaultHomeMenuLayout();
    m.texts = Host::DefaultHomeMenuTexts();
    const int language = info ? info->region : 1;
    // HBMDataInfo has no size for this buffer, so the known file size is passed; the layout files
    // are equally long, so the first entry serves every language.
    if (!info || !Host::ReadHomeMenuLayout(info->layoutBuf, Host::kHomeMenuLayouts[0].size, m.layout)) {
        OSReport("HBM: the layout archive is not the menu's; default layout\n");
    }
    if (!info || !Host::ReadHomeMenuTexts(info->msgBuf, Host::kHomeMenuMessages.size, language, m.texts)) {
        OSReport("HBM: no messages for region %d; English texts\n", language);
    }
    if (!info || !Host::ReadHomeMenuConfig(info->configBuf, info->configBufSize, m.config)) {
        OSReport("HBM: the configuration cannot be read; defaults\n");
    }
    if (info && Host::ReadHomeMenuSoundKind(info->spkSeBuf, Host::kHomeMenuSpeakerSounds.size) != 1) {
        OSReport("HBM: the speaker sound archive is not the menu's\n");
    }
    m.created = true;
    // Open takes no lock; calling HBMInit here would lock the same non-recursive mutex twice.
    m.Open();
}

void HBMDelete() {
    Menu& m = TheMenu();
    std::lock_guard<std::mutex> guard(m.lock);
    // Sounds have their own create and delete calls, so their state is carried over the reset.
    const bool soundCreated = m.soundCreated;
    const u32 updates = m.soundUpdates;
    m = Menu::Fresh();
    m.soundCreated = soundCreated;
    m.soundUpdates = updates;
}

void HBMInit() {
    Menu& m = TheMenu();
    std::lock_guard<std::mutex> guard(m.lock);
    m.Open();
}

void HBMSetAdjustFlag(BOOL flag) {
    Menu& m = TheMenu();
    std::lock_guard<std::mutex> guard(m.lock);
    m.adjustOn = flag != FALSE;
}

HBMSelectBtnNum HBMCalc(const HBMControllerData* controller) {
    Menu& m = TheMenu();
    std::lock_guard<std::mutex> guard(m.lock);
    if (!m.created || !controller || m.selected != HBM_SELECT_NULL) return m.selected;
    for (int channel = 0; channel < 4; ++channel) {
        const HBMKPadData& pad = controller->wiiCon[channel];
        HBMImpl::Remote& remote = m.remotes[channel];
        if (!pad.kpad) {
            // A remote that does not answer presses nothing; its buttons count as up.
            remote.known = false;
            continue;
        }
        const u32 hold = pad.kpad->hold;
        // The first sample after opening only tells what is held already (the HOME
        // press that opened the menu must not close it).
        const u32 pressed = remote.known ? hold & ~remote.hold : 0;
        remote.hold = hold;
        remote.known = true;
        remote.cursorShown = pad.kpad->dpd_valid_fg > 0;
        float x, y;
        HBMImpl::CursorOf(m, pad, x, y);
        remote.x = x;
        remote.y = y;
        // The pointer sets the focus on each frame it lies in a box; where boxes overlap, the
        // highest index wins. Outside the boxes the focus stays.
        if (remote.cursorShown) {
            for (int i = 0; i < Host::kHomeMenuChoices; ++i) {
                if (HBMImpl::Inside(m.layout.boxes[i], x, y)) m.focus = i;
            }
        }
        // Adding the count first keeps the left side from going negative: from 0, (0 + 3 - 1) % 3
        // gives 2.
        if (pressed & WPAD_BUTTON_UP) m.focus = (m.focus + Host::kHomeMenuChoices - 1) % Host::kHomeMenuChoices;
        if (pressed & WPAD_BUTTON_DOWN) m.focus = (m.focus + 1) % Host::kHomeMenuChoices;
        // HOME is tested before A and wins if both go down in one sample; the break leaves later
        // channels unread for this frame.
        if (pressed & WPAD_BUTTON_HOME) {
            m.selected = HBM_SELECT_HOMEBTN;
            break;
        }
        if (pressed & WPAD_BUTTON_A) {
            m.selected = static_cast<HBMSelectBtnNum>(m.focus);
            break;
        }
    }
    return m.selected;
}

HBMSelectBtnNum HBMGetSelectBtnNum() {
    Menu& m = TheMenu();
    std::lock_guard<std::mutex> guard(m.lock);
    return m.selected;
}

void HBMCreateSound(void* soundData, void*, u32) {
    Menu& m = TheMenu();
    std::lock_guard<std::mutex> guard(m.lock);
    m.soundCreated = Host::ReadHomeMenuSoundKind(soundData, Host::kHomeMenuButtonSounds.size) == 2;
    if (!m.soundCreated) OSReport("HBM: the button sound archive is not the menu's; no sounds\n");
}

void HBMDeleteSound() {
    Menu& m = TheMenu();
    std::lock_guard<std::mutex> guard(m.lock);
    m.soundCreated = false;
}

void HBMUpdateSound() {
    Menu& m = TheMenu();
    std::lock_guard<std::mutex> guard(m.lock);
    // Counts only while sounds exist; the total survives HBMDeleteSound and HBMDelete and returns
    // to 0 in HBMCreate.
    if (m.soundCreated) ++m.soundUpdates;
}

BOOL HBMHostIsCreated() {
    Menu& m = TheMenu();
    std::lock_guard<std::mutex> guard(m.lock);
    return m.created ? TRUE : FALSE;
}

BOOL HBMHostIsSoundCreated() {
    Menu& m = TheMenu();
    std::lock_guard<std::mutex> guard(m.lock);
    return m.soundCreated ? TRUE : FALSE;
}

u32 HBMHostSoundUpdates() {
    Menu& m = TheMenu();
    std::lock_guard<std::mutex> guard(m.lock);
    return m.soundUpdates;
}

const char* HBMHostChoiceLabel(int choice) {
    Menu& m = TheMenu();
    std::lock_guard<std::mutex> guard(m.lock);
    if (choice < 0 || choice >= Host::kHomeMenuChoices) return "";
    // The pointer belongs to the menu's string; HBMCreate and HBMDelete replace the texts, so copy
    // it before calling either.
    return m.texts.choices[choice].c_str();
}

int HBMHostFocus() {
    Menu& m = TheMenu();
    std::lock_guard<std::mutex> guard(m.lock);
    return m.focus;
}
