// The vehicle manager's rig: a manager whose InitManagers makes recording managers
// derived from the real ones (each logs its calls with their step lengths), its cars of
// the test car on a flat track map with the behaviour rig's straight of guidance samples.
#pragma once
#include <string>
#include <vector>

#include "CollisionLib/CAdjMapGenerator.h"
#include "CollisionLib/CAdjMapWriter.h"
#include "CollisionLib/CQW_AdjColliInfo.h"
#include "CollisionLib/CQW_ColliInfo.h"
#include "CollisionLib/CQW_CollisionManager.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Collision/CQW_MobObjCone.h"
#include "GameLib/Collision/CQW_MobObjMngr.h"
#include "Core/NoxNew.h"
#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Race/CQW_PlayManager.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Replay/IQW_GhostManager.h"
#include "GameLib/Race/SQW_BonusData.h"
#include "tests/GameLib/Rigs/AIBehaviourRig.h"
#include "tests/Support/MemoryFileSystem.h"
#include "tests/GameLib/Rigs/GroundProbe.h"

namespace VehicleManagerTest {

using NOX::GVector3;

// One logged call: what, the car (or -1) and a length or time.
struct Call {
    std::string what;
    int car;
    float value;
};

// Every recording manager writes into this one list, so the order of the entries is the order of
// the calls across all managers.
struct Log {
    Log() { calls.reserve(1 << 14); }
    void Add(const char* what, float value, int car = -1) {
        // Entries beyond the reserved room are dropped without a sign, so the list never
        // reallocates during a race. A count taken after a very long run can therefore be too low.
        // Clearing "on" suspends logging altogether.
        if (on && calls.size() < calls.capacity()) calls.push_back({what, car, value});
    }
    int Count(const std::string& what) const {
        int n = 0;
        // The comparison adds 1 for an exact match of the whole name and 0 otherwise, so "mobile"
        // does not count "mobile-step".
        for (const Call& c : calls) n += c.what == what;
        return n;
    }
    std::vector<float> Values(const std::string& what) const {
        std::vector<float> v;
        for (const Call& c : calls)
            if (c.what == what) v.push_back(c.value);
        return v;
    }
    std::vector<Call> calls;
    bool on = true;
};

struct RecAI : CQW_AIManager {
    explicit RecAI(Log& l) : log(l) {}
    // This body runs before the base destructor, which therefore finds null pointers and a zero
    // count instead of borrowed memory. The check point array is the caller's too.
    ~RecAI() override {
        // The samples and graph belong to the rig.
        m_pSamples = nullptr;
        m_pGraph = nullptr;
        m_pStartSample = nullptr;
        m_pfCheckPoints = nullptr;
        m_ucNumCheckPoints = 0;
    }
    // Check points at these distances (the array stays the caller's).
    void SetCheckPoints(float* distances, int count) {
        m_pfCheckPoints = distances;
        // The count is kept in one byte, so at most 255 distances can be passed; 256 would become
        // 0.
        m_ucNumCheckPoints = static_cast<uint8_t>(count);
    }
    void PreCalculateForAI(float t) override {
        // The recorders log first and then run the real method, so an outer call stands in the
        // list before the calls it causes.
        log.Add("precalc", t);
        CQW_AIManager::PreCalculateForAI(t);
    }
    // Nothing is copied. The graph and samples must stay alive as long as this manager uses them,
    // and the first sample also becomes the start sample.
    void Borrow(CQW_HermiteCurveGraph* graph, CQW_SplineInfo* samples, int count, float length) {
        m_pGraph = graph;
        m_pSamples = samples;
        m_iNumSamples = count;
        m_fTrackLength = length;
        m_pStartSample = samples;
    }
    Log& log;
};

struct RecPlay : CQW_PlayManager {
    explicit RecPlay(Log& l) : log(l) {}
    void Update(float dt) override {
        log.Add("play", dt);
        CQW_PlayManager::Update(dt);
    }
    void PostUpdate(float dt) override {
        log.Add("post", dt);
        CQW_PlayManager::PostUpdate(dt);
    }
    Log& log;
};

struct RecObstacle : CQW_ObstacleManager {
    explicit RecObstacle(Log& l) : log(l) {}
    void PreCompute() override {
        // This call has no time of its own, so 0 is logged.
        log.Add("precompute", 0.0f);
        CQW_ObstacleManager::PreCompute();
    }
    void ManageSimpleVehicleCollisions(int vehicle, float t) override {
        log.Add("settle", t, vehicle);
        CQW_ObstacleManager::ManageSimpleVehicleCollisions(vehicle, t);
    }
    void ManageVehiclesCollisions(float t) override {
        log.Add("collisions", t);
        CQW_ObstacleManager::ManageVehiclesCollisions(t);
    }
    Log& log;
};

struct RecGraphics : CQW_GraphicsManager {
    explicit RecGraphics(Log& l) : log(l) {}
    std::vector<float> lines;
    // The body's name itself becomes the entry's name, so a test can ask Count for one particular
    // body.
    void HideRigidBody(const char* name) override {
        log.Add(name, 0.0f);
        CQW_GraphicsManager::HideRigidBody(name);
    }
    // The base method is not called here: the distances are only copied into lines, and a second
    // call replaces the first one's.
    void MakeCheckPointLines(const float* distances, int count) override {
        lines.assign(distances, distances + count);
    }
    void PostPhysicsUpdate(float dt) override {
        log.Add("graphics", dt);
        CQW_GraphicsManager::PostPhysicsUpdate(dt);
    }
    Log& log;
};

struct RecMob : CQW_MobObjMngr {
    explicit RecMob(Log& l) : log(l) {}
    void Update(float dt, float step, bool normal) override {
        // An entry has room for one number, so each update leaves two entries, one with the
        // frame's length and one with the step.
        log.Add("mobile", dt);
        log.Add("mobile-step", step);
        CQW_MobObjMngr::Update(dt, step, normal);
    }
    Log& log;
};

class TestManager : public CQW_BaseVehicleManager {
public:
    // The cars must go here. Once the base destructor runs, a virtual call no longer reaches this
    // class's FreeVehicles, and the null pointer tells the base that no cars are left.
    ~TestManager() override {
        if (m_pVehicles) FreeVehicles(m_pVehicles);
        m_pVehicles = nullptr;
    }
    void InitManagers() override {
        // Each line fills the base's pointer and a typed one to the same object, so that tests
        // reach the recorder's extra members without a cast. Until this has run the typed pointers
        // are null.
        m_poAIManager = ai = new RecAI(log);
        m_poObstacleManager = obstacles = new RecObstacle(log);
        m_poGraphicsManager = graphics = new RecGraphics(log);
        m_poPlayManager = play = new RecPlay(log);
        m_poMobObjMngr = mobile = new RecMob(log);
    }
    CQW_BaseVehicle* AllocVehicles(int n) override { return new CQW_Vehicle[n]; }

    using CQW_BaseVehicleManager::ResetStep;
    // The qualified call goes past the logging override below, so a substep made directly by a
    // test leaves no "substep" entry of its own.
    void SubStep(int k, int s) { CQW_BaseVehicleManager::VehicleSubStep(k, s); }
    void SetRewind(int state, bool requested) {
        m_iTigerState = state;
        m_bTigerRequested = requested;
    }
    void SetCareer(sRPG_GeneralPars* pars) { m_poRPGParameters = pars; }
    void SetWorld(NOX::CGameWorld* world) { m_poWorld = world; }
    // The ghost store Init took from the application, replaced.
    void SetGhostStore(IQW_GhostManager* store) { m_poGhostManager = store; }

    Log log;
    RecAI* ai = nullptr;
    RecObstacle* obstacles = nullptr;
    RecGraphics* graphics = nullptr;
    RecPlay* play = nullptr;
    RecMob* mobile = nullptr;
    std::vector<std::vector<float>> intimidations;  // car, target, distance, dt

protected:
    // The array was made as CQW_Vehicle in AllocVehicles, so it has to be deleted through that
    // same type.
    void FreeVehicles(CQW_BaseVehicle* v) override { delete[] static_cast<CQW_Vehicle*>(v); }
    void VehicleSubStep(int k, int s) override {
        // The step time is read before the base runs, so the entry shows the length the car had
        // when the substep began.
        log.Add("substep", GetVehicle(k)->GetPhysicsComponent()->GetStepTime(), k);
        (void)s;
        CQW_BaseVehicleManager::VehicleSubStep(k, s);
    }
    void IntimidationRPG(int car, int target, float distance, float dt) override {
        log.Add("intimidate", distance, car);
        // Rows are kept only within room the test has reserved in intimidations beforehand; the
        // log entry above is made either way.
        if (intimidations.size() < intimidations.capacity()) intimidations.push_back({float(car), float(target), distance, dt});
        CQW_BaseVehicleManager::IntimidationRPG(car, target, distance, dt);
    }
};

class Rig : public AITest::BehaviourRig {
protected:
    void TearDown() override {
        // The manager goes first, while the collision manager, the samples and the configurations
        // its cars were given still exist.
        manager.reset();
        // The rewind talent of every manager makes the race sound singleton.
        CQW_SoundManager::ReleaseManager();
        AITest::BehaviourRig::TearDown();
    }

    // count cars on the straight, 10 m apart along it (car 0 at the front), the manager
    // over them and a flat map; the clock and switches as at a start.
    // flags as SetVehicles takes them (1: a ghost car behind the one racing car).
    void MakeRace(int count, float speed = 0.0f, unsigned int flags = 0) {
        manager.reset(new TestManager());
        manager->Init();
        // A failed ASSERT leaves only this function. The test body goes on, with a race that is
        // not filled.
        ASSERT_TRUE(manager->SetVehicles(count, flags));
        FillRace(speed);
    }

    // The rest of MakeRace, for a manager whose Init and SetVehicles have run: the cars,
    // the map, the samples, the cone.
    void FillRace(float speed) {
        // The manager's total is used rather than MakeRace's count, so that a car added by the
        // flags gets its configuration and driver too.
        const int count = manager->GetNumTotalVehicles();
        CAdjMapWriter writer;
        ASSERT_TRUE(CAdjMapGenerator::FlatPlain(writer, 700.0f, 8));
        const std::vector<uint8_t> bytes = writer.Build();
        TestSupport::MemoryFileSystem fs;
        fs.Put("host:flat.adj", std::string(bytes.begin(), bytes.end()));
        ASSERT_NE(collision.AddADJObstacle("host:flat.adj", &trackId), nullptr);
        cfgs.reset(new CVehicleCfg[count]);
        speeds.assign(static_cast<size_t>(kSamples) * count, 30.0f);
        // Each sample points to its own row of speeds, one per car: with 3 cars, sample 2 starts
        // at index 6. The pointers are taken after assign, which may move the storage.
        for (int i = 0; i < kSamples; ++i) net.samples[i].m_pfSpeeds = &speeds[static_cast<size_t>(i) * count];
        for (int i = 0; i < count; ++i) {
            CVehicleCfg& cfg = cfgs[i];
            // The whole configuration is copied byte by byte, so pointers inside it would be
            // shared with m_cfg. The lines after it then set this car's own factors to 1.
            std::memcpy(static_cast<void*>(&cfg), &m_cfg, sizeof cfg);
            cfg.m_oGameParams.fCarBrakingForce = cfg.m_oGameParams.fCarGrip = 1.0f;
            cfg.m_oGameParams.fCarSteering = cfg.m_oGameParams.fCarTorque = 1.0f;
            cfg.m_oGameParams.fShiftGearsTime = cfg.m_oGameParams.fGearFinalRatio = 1.0f;
            cfg.m_oGameParams.fSpringStifness = cfg.m_oGameParams.fMaxVelMult = 1.0f;
            cfg.m_oGameParams.iTeamId = -1;
            CQW_BaseVehicle& v = *manager->GetVehicle(i);
            CQW_PhysicsComponent& car = *v.GetPhysicsComponent();
            // Wheels, configuration and records are all in place before the car's Init is called.
            CarTest::MountWheels(car);
            car.SetVehicleCfg(&cfg);
            car.SetRPGRecords(&cfg.m_oGameParams, &cfg.m_oRaceResults);
            v.GetPlayComponent()->SetRPGRecords(&cfg.m_oGameParams, &cfg.m_oRaceResults);
            ASSERT_TRUE(car.Init("Flat", i));
            // The box is 1.8 m wide, 1.4 m high and 4.4 m long. With the cars 10 m apart, 5.6 m
            // stay free between two of them.
            GVector3 min(-0.9f, 0.2f, -2.2f);
            GVector3 max(0.9f, 1.6f, 2.2f);
            car.InitBoundingBox(min, max);
            car.SetCarActive(true);
            car.SetFlags(CVehicle::eFlag_AI);
            v.GetGraphicsComponent()->Init();
            CQW_AIComponent& ai = *v.GetAIComponent();
            ai.SetRPGRecords(&cfg.m_oGameParams, &cfg.m_oRaceResults);
            ai.SetAIParams(&params);
            ai.SetVehicles(manager->GetVehicle(0), count);
        }
        manager->ai->Borrow(&graph, net.samples, kSamples, kLength);
        bonus.SetDefaults();
        CQW_ObstacleManager& obstacles = *manager->obstacles;
        obstacles.InitCollisionManager(&collision, static_cast<int>(trackId));
        obstacles.SetStuntsData(&bonus);
        obstacles.Init(false);
        manager->play->SetInitialRacePosition();
        // One cone beside the straight, far ahead, so that the movable objects run.
        cone = AddCone(GVector3(5.0f, 0.0f, 400.0f));
        manager->mobile->Initialize();
        manager->mobile->Reset(&collision, trackId);
        // Car 0 stands at z = 100 and car 3 at 70, which leaves 300 m from the front car to the
        // cone.
        for (int i = 0; i < count; ++i) PlaceOnMap(i, 0.0f, 100.0f - 10.0f * float(i), speed);
        // This is a second loop because the driver's Init takes the car's position, which
        // PlaceOnMap has only just set.
        for (int i = 0; i < count; ++i) {
            CQW_AIComponent& ai = *manager->GetVehicle(i)->GetAIComponent();
            ai.Init(&graph, net.samples, kLength, kSamples, Phys(i).m_vPosition, nullptr, count);
            ai.InitInfoAtCurrentGraphIndex(Phys(i).m_vPosition);
        }
        manager->ResetStep();
    }

    // A cone at the head of the movable objects (before they are initialised).
    CQW_MobObjCone* AddCone(const GVector3& origin) {
        // The manager must have been initialised, since mobile is null before that.
        CQW_MobObjCone* o = NOX_NEW CQW_MobObjCone();
        o->AllocateData(CQW_MobObjCone::kVertices);
        manager->mobile->Push(o);
        o->Init(nullptr, GVector3(1.0f, 1.0f, 1.0f), NOX::GQuaternion(0.0f, 0.0f, 0.0f, 1.0f), GVector3::ZERO, origin,
                GVector3(-0.2f, 0.0f, -0.2f), GVector3(0.2f, 0.5f, 0.2f));
        return o;
    }
    CQW_PhysicsComponent& Phys(int i) { return *manager->GetVehicle(i)->GetPhysicsComponent(); }
    CQW_AIComponent& Driver(int i) { return *manager->GetVehicle(i)->GetAIComponent(); }
    CQW_PlayComponent& Play(int i) { return *manager->GetVehicle(i)->GetPlayComponent(); }

    // Car i resting on the map at (x, z), heading +z at the speed.
    void PlaceOnMap(int i, float x, float z, float speed) {
        CQW_PhysicsComponent& car = Phys(i);
        CQW_AdjColliInfo record;
        GVector3 ground;
        CarTest::GroundUnder(collision, trackId, x, z, record, ground);
        car.InitPosition(ground, GVector3::UNIT_Z, GVector3::UNIT_Y, CarTest::RestHeight());
        // Momentum is mass times velocity, and it must be set before UpdateAuxVars, which works
        // from the car's state. The speed field is then written directly.
        car.m_vMomentum = GVector3::UNIT_Z * (speed * car.m_fMass);
        car.UpdateAuxVars();
        car.m_oState.fSpeed = speed;
        car.ResetCarTrackAdjColliInfo(&record, ground + GVector3(0.0f, 0.02f, 0.0f));
        car.PrecalculateBBoxPointWorld();
        car.Precalculate2DBBoxWorldYProj();
        // The start corners are made equal to the corners just computed, so the pair shows no
        // movement from wherever the car stood before.
        for (int c = 0; c < 8; ++c) car.GetBBoxStart()[c] = car.GetBBoxPointWorld()[c];
        manager->obstacles->CalcWheelsCollision(&car);
    }

    // TearDown resets this by hand. Left to member destruction it would go after collision, which
    // is declared later and so destroyed earlier.
    std::unique_ptr<TestManager> manager;
    CQW_CollisionManager collision;
    unsigned int trackId = 0;
    SQW_BonusData bonus;
    CQW_MobObjCone* cone = nullptr;
};

}  // namespace VehicleManagerTest
