// A profile written to the flash through the saver core and read back by a new
// application's first load; then erased through the delete-saver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FSMLib/FSMID.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Flow/Saves/CSettingsStates.h"
#include "Main/Flow/Saves/SaveClock.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Saves/CDUX_SlotHeader.h"
#include "tests/Main/Flow/Saves/SaveFlowRig.h"

using namespace SaveFlowTest;

namespace {

typedef CGDController G;

class FlashRoundTrip : public SaveFlowRig {
protected:
    CDUX_WIISaveSlotManager& Slots() { return controller->GetSavingSupport().GetSlotManager(); }
    CQW_RPG_Driver& Player() { return *controller->GetGameModel()->GetRPGSystem()->GetPlayerDriver(); }
    CDUXSettings& Settings() { return *controller->GetGameModel()->GetSettings(); }
    bool IsState(const char* name) { return Current() && Current()->GetId() == FSMID(name); }
    bool IsDialog(const char* textKey) {
        CQW_GDController::CZDialog* dialog = Dialog();
        return dialog && dialog->m_oText.m_iTextId == Key(textKey);
    }
    void UntilExit(int limit = 600) {
        for (int i = 0; i < limit && ExitReached().empty(); ++i) Frame();
    }
    // A second group placed beside the first under the dialog movies, entered from
    // from by event and left to home.
    void Then(CFSMState* from, CFSMGroup* group, const char* event) {
        ASSERT_NE(group, nullptr);
        ASSERT_TRUE(named["movies"]->AddState(group));
        Go(from, event, group);
        Go(group, "PROCEED_MC", named["home"]);
    }
    // The save on the flash: its version text and whether exactly that many bytes follow.
    void ExpectSaveOfItsVersionsLength(uint32_t size) {
        CAbsSaveGameMng* library = CAbsSaveGameMng::GetManager();
        ASSERT_NE(library, nullptr);
        CAbsMemDevice* flash = library->GetFirstMemDevice();
        CAbsSaveGame* save = nullptr;
        ASSERT_EQ(flash->GetSaveGame(&save, CDUX_WIISavingSupport::kSaveName, nullptr), SAVEGAME_OK);
        EXPECT_EQ(std::string(save->GetVersion()), std::to_string(size));
        std::vector<unsigned char> bytes(size + 1);
        EXPECT_EQ(save->SeekSubFile(0), SAVEGAME_OK);
        EXPECT_EQ(save->Read(bytes.data(), size), SAVEGAME_OK);
        EXPECT_NE(save->Read(bytes.data() + size, 1), SAVEGAME_OK);
        save->Release();
        CAbsSaveGameMng::Release();
    }
};

const QWchar kDriver[] = {'T', 'e', 's', 's', 0};

}  // namespace

TEST_F(FlashRoundTrip, AProfileSavedOnTheFlashIsLoadedByTheNextStartAndErased) {
    // What the save view does on "OK" for slot 2: the career and the settings into the
    // image; then the saver core writes it.
    Player().SetName(kDriver);
    // The settings block carries the screen offsets among the options.
    Settings().GetGameOptionsCfg()->iXScreenOffset = 3;
    Slots().SetListKind(CDUX_WIISaveSlotManager::eLK_Drivers);
    Slots().SetCurrentIndex(2);
    ASSERT_EQ(Slots().SaveCurrentGame(SaveClock::Now()), 1);
    ASSERT_EQ(Slots().SaveSettings(), 1);
    const uint32_t size = Slots().GetFileVersion();
    Place(&G::SettingsSaverCore);
    EnterGroup();
    EXPECT_TRUE(IsDialog("SAVE_SETSAVING"));
    UntilExit();
    ASSERT_EQ(ExitReached(), "PROCEED_MC");
    ExpectSaveOfItsVersionsLength(size);

    // A new application: the first load reads it behind the busy dialog, which is handed
    // its proceed 0.7 s after the read began.
    Renew();
    Settings().GetGameOptionsCfg()->iXScreenOffset = 8;
    CDUX_WIISavingSupport::m_bSettingsLoaded = false;
    Place(&G::SettingsFirstLoad);
    EnterGroup();
    ASSERT_TRUE(IsDialog("SAVE_SETLOADING"));
    int frame = 0, read = -1, handed = -1;
    for (; frame < 300 && handed < 0 && ExitReached().empty(); ++frame) {
        Frame();
        if (read < 0 && IsState("WaitEndMessage")) read = frame;
        if (read >= 0 && IsDialog("SAVE_SETLOADING")) handed = frame;
    }
    ASSERT_GE(read, 0);
    ASSERT_GE(handed, 0);
    EXPECT_GE((handed - read) * kDt, G::kSavingMessageTime - 1e-4f);
    EXPECT_LT((handed - read - 1) * kDt, G::kSavingMessageTime);
    UntilExit();
    ASSERT_EQ(ExitReached(), "PROCEED_MC");
    EXPECT_TRUE(CDUX_WIISavingSupport::m_bSettingsLoaded);
    EXPECT_EQ(controller->GetSavingSupport().GetManager(), nullptr);

    // The caller applies the settings: the offset of the save.
    Add<G::CLoadSettings>("apply");
    Go(named["PROCEED_MC"], "apply", named["apply"]);
    PostView("apply");
    Frame();
    EXPECT_EQ(Take().back(), "event PROCEED");
    EXPECT_EQ(Settings().GetGameOptions().iXScreenOffset, 3);

    // Slot 2 alone is used, and picking it loads the driver.
    for (uint32_t s = 0; s < Slots().GetNOfSlots(); ++s)
        EXPECT_EQ(SlotHeader::IsUsed(Slots().GetSlotHeader(s)), s == 2) << s;
    Player().SetName(u"");
    Slots().SetListKind(CDUX_WIISaveSlotManager::eLK_Drivers);
    Slots().SetCurrentIndex(2);
    ASSERT_EQ(Slots().LoadGame(), 1);
    EXPECT_EQ(std::u16string(Player().GetName()), std::u16string(kDriver));

    // Erased (the slot made empty as the delete view's state does), then written by the
    // delete-saver, whose notice stays 1.5 s.
    const_cast<unsigned char*>(Slots().GetSlotHeader(2))[SlotHeader::kUsed] = 0;
    Then(named["apply"], controller->SettingsDeleteSaver(), "delete");
    PostView("delete");
    Frame();
    for (int i = 0; i < 300 && !IsDialog("SAVE_DELETECOMPLETED"); ++i) Frame();
    ASSERT_TRUE(IsDialog("SAVE_DELETECOMPLETED"));
    ExpectNotice(RunWhile(Current()) * kDt);
    EXPECT_EQ(Current(), named["home"]);

    // The next start finds every slot empty.
    Renew();
    Place(&G::SettingsFirstLoad);
    EnterGroup();
    UntilExit();
    std::string seen;
    for (const char* k : {"SAVE_SETCORRUPTED", "SAVE_SETNOTLOADED", "SAVE_NOMC", "SAVE_CONNECTED", "SAVE_HWOK",
                          "SAVE_SETLOADING", "SAVE_LOADNOSET", "SAVE_SETTOOFILES", "SAVE_NOINODES"})
        if (Dialog() && Dialog()->m_oText.m_iTextId == Key(k)) seen = k;
    ASSERT_EQ(ExitReached(), "PROCEED_MC") << seen;
    ASSERT_TRUE(Slots().IsLoaded());
    for (uint32_t s = 0; s < Slots().GetNOfSlots(); ++s) EXPECT_FALSE(SlotHeader::IsUsed(Slots().GetSlotHeader(s))) << s;
}
