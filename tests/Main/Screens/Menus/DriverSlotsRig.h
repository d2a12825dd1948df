// The rig of the slot screens' tests: the sample disc's movie of a screen over a save
// with drivers "Max" in slot 1 and "Bo" in slot 4 written through the slot manager (and
// what a test adds),
// behind the tests' application with a saving support over a memory device whose answers
// the test sets; the flow takes every name the screens queue.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "Main/Saves/CDUX_SlotHeader.h"
#include "Main/Saves/CDUX_WIISavingSupport.h"
#include "Main/Screens/Menus/CQW_ZVDriverSlots.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "SaveGameLib/CAbsSaveGameMng.h"
#include "SaveGameLib/CQW_WIIMemDeviceMU.h"
#include "tests/Main/Saves/SlotRig.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"

namespace MenuTest {

// A memory device whose answers the test sets.
class TestDevice : public CQW_WIIMemDeviceMU {
public:
    bool IsConnected() override { return connected; }
    bool IsMemoryCard() override { return true; }
    bool IsGameSaveable(u32 size, bool, u32* required, u32) override {
        asked = size;
        if (required) *required = room ? 0 : size;
        return room;
    }
    bool connected = true;
    bool room = true;
    u32 asked = 0;
};

class TestDeviceMng : public CAbsSaveGameMng {
public:
    bool Init() override { return true; }
    bool Poll() override { return true; }
    CAbsMemDevice* GetFirstMemDevice() override { return &device; }
    CAbsMemDevice* GetNextMemDevice(u32*) override { return nullptr; }
    CAbsMemDevice* GetMemDevice(u32, u32) override { return &device; }
    TestDevice device;
};

using SavesTest::SaveTime;

constexpr const char* kQueued[] = {"LOAD_PROFILE_RQ", "LOAD_PROFILE", "REPLACE_RQ", "SAVE_PROFILE", "DELETE_PROFILE",
                               "BTN_pro1",        "BTN_pro2",     "BTN_pro3",   "BTN_pro4",     "BTN_pro5",
                               "BTN_new",         "BTN_save",     "BTN_delete", "NEW_PROFILE",    "OK",
                               "SAVE_OK",         "MC_CHANGED",   "TRACK_LOCKED", "CAR_LOCKED", "LOAD_SUCCESSFUL",
                               "SAVE",            "BTN_ghost1",   "BTN_ghost2", "BTN_ghost3", "BTN_ghost4",
                               "BTN_ghost5",      "BTN_ghost6",   "BTN_ghost7", "BTN_ghost8"};

class DriverSlotsRig : public MenuAppTest {
protected:
    void SetUp() override {}
    // Opens the screen over a save with drivers "Max" (slot 1) and "Bo" (slot 4), the
    // career then named profile ("" for no profile loaded), unless withSave is false.
    void OpenMovie(const char* name, bool withSave, const char16_t* profile) {
        factory = &ZMainCallback;
        states = {"profiles", "next"};
        MenuAppTest::SetUp();
        for (const char* event : kQueued)
            if (std::find(selfEvents.begin(), selfEvents.end(), event) == selfEvents.end() &&
                std::find(unknownEvents.begin(), unknownEvents.end(), event) == unknownEvents.end())
                flow.AddTransition("profiles", event, "next");
        for (const std::string& event : selfEvents) flow.AddTransition("profiles", event.c_str(), "profiles");
        support.reset(new CDUX_WIISavingSupport(&manager, *model, ghosts));
        app.saving = support.get();
        CDUX_WIISaveSlotManager& slots = support->GetSlotManager();
        if (withSave) {
            ASSERT_NE(slots.FillWithEmptyData(), 0);
            slots.SetListKind(1);
            for (const auto& driver : {std::make_pair(0, u"Max"), std::make_pair(3, u"Bo")}) {
                Career()->GetPlayerDriver()->SetName(driver.second);
                slots.SetCurrentIndex(driver.first);
                ASSERT_NE(slots.SaveCurrentGame(SaveTime()), 0);
            }
        }
        if (withSave) FillSave(slots);
        Career()->GetPlayerDriver()->SetName(profile);
        ASSERT_NE(player->Load(name), 0u);
        Step();
        movie = player->GetFirstFile();
        ASSERT_NE(movie, nullptr);
        screen = dynamic_cast<CQW_ZVSlotScreen*>(movie->GetView());
        ASSERT_NE(screen, nullptr);
        slotsView = dynamic_cast<CQW_ZVDriverSlots*>(screen);
    }
    // More of the save, written before the movie opens.
    virtual void FillSave(CDUX_WIISaveSlotManager&) {}
    void TearDown() override {
        app.saving = nullptr;
        MenuAppTest::TearDown();
        support.reset();
    }
    CQW_RPG_System* Career() { return model->GetRPGSystem(); }
    // The save read again with its first drivers and ghosts kept, after edit (when
    // given) changed the ghosts' parts.
    void ReadAgain(uint32_t drivers, uint32_t ghostSlots,
                   const std::function<void(std::vector<SavesTest::Part>&)>& edit = nullptr) {
        CDUX_WIISaveSlotManager& slots = support->GetSlotManager();
        std::vector<SavesTest::Part> kept, ghostParts;
        auto part = [](const unsigned char* header, unsigned int size, const unsigned char* block) {
            return SavesTest::Part{SavesTest::Bytes(header, header + size),
                                   SavesTest::Bytes(block, block + SlotHeader::GetDataSize(header))};
        };
        for (uint32_t i = 0; i < drivers; ++i)
            kept.push_back(part(slots.GetSlotHeader(i), SlotHeader::kSlotSize, slots.GetSlotBlock(i)));
        for (uint32_t k = 0; k < ghostSlots; ++k)
            ghostParts.push_back(part(slots.GetGhostHeader(k), SlotHeader::kGhostSize, slots.GetGhostBlock(k)));
        if (edit) edit(ghostParts);
        const SavesTest::Bytes settings(slots.GetSettingsBuffer(), slots.GetSettingsBuffer() + slots.GetSettingsSize());
        const SavesTest::Bytes image = SavesTest::Assemble(slots.GetSettingsVersion(), settings, kept, ghostParts);
        ASSERT_EQ(slots.ReadFromBuffer(image.data(), static_cast<uint32_t>(image.size())), 1);
        ASSERT_EQ(slots.GetNOfSlots(), drivers);
        ASSERT_EQ(slots.GetNOfGhosts(), ghostSlots);
    }
    std::string Text(const char* object) {
        // As the movie shows it: its own dictionary, which asks the shared ones.
        CQW_ZPlacedObj* o = Find(movie, object);
        if (!o || !o->GetTextEntry()) return "(no text)";
        return Narrow(o->GetTextEntry()->GetText(movie->GetTextDictionary()));
    }
    std::string Label(int slot) { return Narrow(slotsView->GetSlotButton(slot)->GetText(0)->GetText(&player->GetTextMng())); }
    CQW_ZNavigationObj* Focus() { return movie->GetNavigationMng()->GetFocus(); }
    void FocusOn(const char* name) {
        movie->GetNavigationMng()->SetObjWithFocus(dynamic_cast<CQW_ZNavigationObj*>(Find(movie, name)));
        Step();
    }
    // The names waiting in the movie's transition slots.
    std::vector<std::string> Queued() {
        std::vector<std::string> names;
        CQW_ZTransitionMng* t = movie->GetTransitionMng();
        for (unsigned int i = 0; i < CQW_ZTransitionMng::kSlots; ++i)
            if (t->GetSlot(i).szName[0]) names.push_back(t->GetSlot(i).szName);
        return names;
    }
    // The request from a slot manager with nothing chosen: the view's answer, the choice
    // recorded and the names queued.
    void ExpectRequest(const char* name, int answer, int kind, int index, const std::vector<std::string>& queued) {
        CDUX_WIISaveSlotManager& slots = support->GetSlotManager();
        slots.SetListKind(0);
        slots.SetCurrentIndex(-1);
        EXPECT_EQ(Request(name), answer);
        EXPECT_EQ(slots.GetListKind(), kind);
        EXPECT_EQ(slots.GetCurrentIndex(), index);
        EXPECT_EQ(Queued(), queued);
    }
    int Request(const char* name) {
        CQW_ZTransitionMng::SQW_ZTransition t{};
        t.Set(name, CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
        return screen->TransitionRequest(&t);
    }

    // Names the flow takes without leaving the screen's state, and names it does not know.
    std::vector<std::string> selfEvents;
    std::vector<std::string> unknownEvents;
    TestDeviceMng manager;
    std::unique_ptr<CDUX_WIISavingSupport> support;
    CQW_ZFlashFile* movie = nullptr;
    CQW_ZVSlotScreen* screen = nullptr;
    // The driver screens' view (null on the other screens).
    CQW_ZVDriverSlots* slotsView = nullptr;
};

}  // namespace MenuTest
