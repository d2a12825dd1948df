// The head-up views' rig: the overlay rig with the sample disc's head-up layouts in place
// of the rig's own, the race's rewind state and running order set by the test, and
// steps of the game frame.
#pragma once
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CQW_PlayManager.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "tests/Main/Overlay/OverlayRig.h"

namespace OverlayTest {

// The vehicle manager's rewind state, which only the rewind talent writes in a race.
struct RewindAccess : CQW_BaseVehicleManager {
    static void Set(CQW_BaseVehicleManager& manager, int state) {
        manager.*(&RewindAccess::m_iTigerState) = state;
    }
};

class HudRig : public OverlayRig {
protected:
    void TearDown() override {
        if (race.race) Rewind(0);
        OverlayRig::TearDown();
    }
    // The disc's layout served under its name (the rig serves its own for some).
    void UseDisc(const std::string& file) {
        std::ifstream in(discDir + "/Menu/" + file, std::ios::binary);
        Replace("Menu\\" + file, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    CQW_BaseVehicleManager* Vehicles() const { return race.race ? race.race->GetBaseVehicleMng() : nullptr; }
    void Rewind(int state) { RewindAccess::Set(*Vehicles(), state); }
    // The running order, leader first.
    void Order(const std::vector<int>& order) {
        SQW_RankEntry* ranks = Vehicles()->GetPlayManager()->GetVehicleRanks();
        for (size_t r = 0; r < order.size(); ++r) {
            ranks[r].iVehicle = order[r];
            ranks[r].iPosition = static_cast<int>(r);
            Vehicles()->GetVehicle(order[r])->GetPlayComponent()->m_cRacePosition = static_cast<int8_t>(r);
        }
    }
    static bool Shown(const CQW_ZPlacedObj* obj) { return obj && obj->IsVisible() && obj->IsEnabled(); }
    static bool Hidden(const CQW_ZPlacedObj* obj) { return obj && !obj->IsVisible() && !obj->IsEnabled(); }
};

}  // namespace OverlayTest
