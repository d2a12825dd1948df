// Cars for the play components and the play manager without a track: each car's
// components wired as the vehicle manager wires them, its career records, its lap record,
// a lap of 1000 m, and a log of the messages the cars fire.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CQW_PlayManager.h"
#include "GameLib/Race/CQW_Vehicle.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Race/SQW_ChallengeSettings.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GameLib/Race/sRPG_GeneralPars.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"
#include "GenericLib/IObject.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"

namespace PlayTest {

constexpr int kMaxCars = 8;
constexpr float kLap = 1000.0f;
constexpr float kStep = 1.0f / 60.0f;

// The messages the cars fire: car, kind, argument.
struct MessageLog : IObject {
    struct Entry {
        int car;
        int kind;
        intptr_t arg;
    };
    void Execute(IObject* sender, int kind, intptr_t arg) override {
        int car = -1;
        for (int i = 0; i < count; ++i)
            if (senders[i] == sender) car = i;
        if (entries.size() < entries.capacity()) entries.push_back({car, kind, arg});
    }
    int Count(int car, int kind) const {
        int n = 0;
        for (const Entry& e : entries) n += e.car == car && e.kind == kind;
        return n;
    }
    // The argument of the car's last message of that kind, -1 without one.
    intptr_t Last(int car, int kind) const {
        intptr_t arg = -1;
        for (const Entry& e : entries)
            if (e.car == car && e.kind == kind) arg = e.arg;
        return arg;
    }
    std::vector<Entry> entries;
    IObject* senders[kMaxCars] = {};
    int count = 0;
};

class PlayRig : public ::testing::Test {
protected:
    void TearDown() override {
        for (int i = 0; i < m_iCount; ++i) Car(i).RemoveListener(&log);
    }

    // racing cars (and one ghost car more with ghost), all computer-driven, standing
    // 100 m apart before the line with their career values started; car 0 leads.
    void Make(int racing, bool ghost = false) {
        m_iCount = racing + (ghost ? 1 : 0);
        ResetGeneralPars(general);
        log.entries.clear();
        log.entries.reserve(4096);
        log.count = m_iCount;
        for (int i = 0; i < m_iCount; ++i) {
            CQW_Vehicle& v = cars[i];
            v.InitComponents();
            v.ConnectComponents(i, ghost);
            std::memset(static_cast<void*>(&params[i]), 0, sizeof params[i]);
            std::memset(static_cast<void*>(&results[i]), 0, sizeof results[i]);
            std::memset(static_cast<void*>(&laps[i]), 0, sizeof laps[i]);
            params[i].fCarConditionStart = params[i].fCarConditionMax = 100.0f;
            params[i].fDriverConditionStart = params[i].fDriverConditionMax = 100.0f;
            params[i].fCunningValidTime = 100.0f * g_fFrameTime;
            params[i].fSlipstreamGraceTime = 200.0f * g_fFrameTime;
            params[i].fCrashEffectTime = 2.0f;
            params[i].fKOTimeMult = 1.0f;
            params[i].fTigerPointsMax = 3.0f;
            laps[i].m_fLapTime = 60.0f;
            laps[i].m_fLastLapTime = 60.0f;
            Play(i).SetRPGRecords(&params[i], &results[i]);
            Play(i).m_iNbLaps = 3;
            Driver(i).m_fTrackLength = kLap;
            ASSERT_TRUE(Driver(i).AllocateGaps(racing));
            Driver(i).SetLapRecord(&laps[i]);
            Driver(i).m_pChallenge = &challenge;
            Car(i).m_ucRPGEffects = 1;
            if (ghost && i == racing) Car(i).SetFlags(CVehicle::eFlag_Human | CVehicle::eFlag_Ghost);
            Place(i, 100.0f + 100.0f * float(i));
            Play(i).ComputeInitialLaps(-1);
            Play(i).InitRPG(&general);
            log.senders[i] = &Car(i);
            ASSERT_NE(Car(i).AddListener(&log), nullptr);
        }
        manager.SetVehicles(racing, m_iCount, &cars[0]);
        manager.Init();
    }
    // The driver's distance to the line, before and now.
    void Place(int i, float toLine) { Driver(i).m_fPrevLapDistance = Driver(i).m_fLapDistance = toLine; }
    void Move(int i, float toLine) {
        Driver(i).m_fPrevLapDistance = Driver(i).m_fLapDistance;
        Driver(i).m_fLapDistance = toLine;
    }
    void Human(int i) { Car(i).SetFlags(Car(i).GetFlags() | CVehicle::eFlag_Human); }
    int Rank(int car) const {
        int positions[kMaxCars] = {};
        manager.GetRacePositions(positions);
        return positions[car];
    }

    CQW_PlayComponent& Play(int i) { return *cars[i].GetPlayComponent(); }
    CQW_AIComponent& Driver(int i) { return *cars[i].GetAIComponent(); }
    CQW_PhysicsComponent& Car(int i) { return *cars[i].GetPhysicsComponent(); }

    CarTest::GlobalsScope globals;
    CQW_Vehicle cars[kMaxCars];
    sQW_RPGGameParameters params[kMaxCars];
    sRPGSystem_RaceResults results[kMaxCars];
    SCompetitorRaceData laps[kMaxCars];
    SQW_ChallengeSettings challenge{};
    sRPG_GeneralPars general{};
    CQW_PlayManager manager;
    MessageLog log;
    int m_iCount = 0;
};

}  // namespace PlayTest
