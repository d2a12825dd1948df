// The career textures the menus show: the player's fitted gear, team and last awards.
#include <algorithm>

#include "IOLib/CQW_RamDrive.h"
#include "Main/App/IQW_App.h"
#include "Main/Career/CQW_RPG_DUX_Items.h"
#include "Main/Career/CQW_RPG_SpecialEventItem.h"
#include "Main/FrontEnd/CQW_QuibPreloader.h"
#include "Main/Model/CDUX_GameModel.h"

namespace {

CDUX_GameModel* Model() { return IQW_App::s_poApp ? IQW_App::s_poApp->GetGameModel() : nullptr; }

// The texture of an item record; null when there is no such item or it names none.
const char* ItemTexture(const CQW_RPG_DUX_Items* items, int type, int index) {
    const CQW_RPG_Item* item = items && index >= 0 ? items->GetItem(type, index) : nullptr;
    return item && item->szTextureName[0] ? item->szTextureName : nullptr;
}

// The item an award gives; null for an award of another kind.
const char* AwardTexture(const CQW_RPG_DUX_Items* items, const CQW_RPG_Award* award) {
    if (!award || award->iType != CQW_RPG_Award::eItem) return nullptr;
    return ItemTexture(items, award->iItemType, award->iItemIndex);
}

// The pending Item and Car awards of the last race, the game model asked first.
int PendingAwards(CDUX_GameModel& model, int* items) {
    model.AwardsUpdate();
    *items = model.GetNOfPendingAwards(CQW_RPG_Award::eItem, CDUX_GameModel::eAS_Global);
    return *items + model.GetNOfPendingAwards(CQW_RPG_Award::eCar, CDUX_GameModel::eAS_Global);
}

}  // namespace

void CQW_QuibPreloader::PreloadEGTData() {
    CDUX_GameModel* model = Model();
    if (!model || model->GetMenuMode() <= 0) return;
    CQW_RPG_System& career = *model->GetRPGSystem();
    const int mode = career.GetDynastyMode()->GetSelection().iMode;
    if (mode != CQW_RPG_Race::eSeason && mode != CQW_RPG_Race::eChallenge) return;
    // What an earlier preload still holds is given back first, so that no reference
    // is taken twice.
    UnloadEGTData();
    CQW_RamDrive* drive = CQW_RamDrive::GetInstance();
    auto take = [&](int slot, const char* name) {
        m_apszEGTNames[slot] = name;
        if (name && drive) drive->Load(name, CQW_RamDrive::eQW_FC_Menu);
    };

    CQW_RPG_Driver& player = *career.GetPlayerDriver();
    const CQW_RPG_DUX_Items* items = career.GetDUXItems();
    // Brakes are not shown by the menus that use these textures.
    const int gear[] = {CQW_RPG_Item::eSuspensions, CQW_RPG_Item::eEngine, CQW_RPG_Item::eBody};
    for (int i = 0; i < 3; ++i) take(i, ItemTexture(items, gear[i], player.GetFittedItem(gear[i])));
    const CQW_RPG_Team* team = player.GetTeam();
    take(3, team && team->szDriverTexture[0] ? team->szDriverTexture : nullptr);

    // Ten names have room: awards past them are not preloaded (the menus read those
    // textures from the disc).
    int itemAwards = 0;
    for (int k = 0; k < std::min(PendingAwards(*model, &itemAwards), kNAwardNames); ++k) {
        const CQW_RPG_Award* award = nullptr;
        if (k < itemAwards) {
            const CQW_RPG_SpecialEventItem* pending = model->GetPendingAward(CQW_RPG_Award::eItem, k);
            award = pending ? &pending->oReward : nullptr;
        } else if (const CQW_RPG_Race* race = career.GetDynastyMode()->GetSelectedRace()) {
            award = &race->GetAward();
        }
        take(kFirstAwardName + k, AwardTexture(items, award));
    }
}

void CQW_QuibPreloader::UnloadEGTData() {
    CQW_RamDrive* drive = CQW_RamDrive::GetInstance();
    static const int kOrder[kNEGTNames] = {0, 1, 2, 3, 6, 5, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    for (int slot : kOrder) {
        if (m_apszEGTNames[slot] && drive) drive->RemoveFile(m_apszEGTNames[slot]);
        m_apszEGTNames[slot] = nullptr;
    }
}
