// The game's race over the race rig's recording vehicle manager (the real entities, no
// simulation, the starting grid written down), and a "JoyGameScript" map with the
// thirteen driving actions for players 0 and 1 whose values a test sets directly.
#pragma once
#include <memory>
#include <string>

#include "Engine/Input/CInputManager.h"
#include "GameLib/Race/CRace.h"
#include "tests/GameLib/Race/RaceRig.h"
#include "tests/Support/MemoryFileSystem.h"

namespace RaceTest {

class TestCRace : public CRace {
public:
    explicit TestCRace(CallLog& log) : m_log(log) {}
    CQW_BaseVehicleManager* NewVehicleManager() override {
        vm = NOX_NEW RecordingVehicleManager(m_log);
        if (vm) vm->presetDifficulty = presetDifficulty;
        return vm;
    }
    RecordingVehicleManager* vm = nullptr;
    int presetDifficulty = -1;

private:
    CallLog& m_log;
};

class CRaceRig : public RaceRig {
protected:
    // The physical devices of players 0 and 1.
    static constexpr int kDevice0 = 2;
    static constexpr int kDevice1 = 5;

    void TearDown() override {
        crace.reset();
        RaceRig::TearDown();
    }
    // Every action bound to a button; the tests write the values themselves.
    void LoadMaps() {
        std::string map = "<?xml version=\"1.0\"?>\n<actions name=\"JoyGameScript\">\n";
        for (const char* name : CAbsRace::kInputActionNames)
            map += std::string("  <ACTION name=\"") + name + "\"><BUTTON><VALUE>JOY_BUTT_A</VALUE></BUTTON></ACTION>\n";
        map += "</actions>\n";
        TestSupport::MemoryFileSystem fs;
        fs.Put("drive.tml", map);
        ASSERT_TRUE(input.LoadActionMap("drive.tml", CAbsRace::kGameActionMap, kDevice0, 0));
        ASSERT_TRUE(input.LoadActionMap("drive.tml", CAbsRace::kGameActionMap, kDevice1, 1));
    }
    void CreateRace(NOX::CInputManager* with = nullptr) {
        crace.reset(new TestCRace(log));
        ASSERT_TRUE(crace->Create(&settings, nullptr, with));
        ASSERT_NE(crace->vm, nullptr);
    }
    CQW_PhysicsComponent& Car(int i) { return *crace->GetBaseVehicleMng()->GetVehicle(i)->GetPhysicsComponent(); }
    // Sets the value of car vehicle's action as its map would this frame.
    void Press(int vehicle, int action, int value) {
        const NOX::CInputManager::Action* a = crace->GetInputAction(vehicle, action);
        ASSERT_NE(a, nullptr) << action;
        const_cast<NOX::CInputManager::Action*>(a)->m_iValue = value;
    }

    NOX::CInputManager input;
    std::unique_ptr<TestCRace> crace;
};

}  // namespace RaceTest
