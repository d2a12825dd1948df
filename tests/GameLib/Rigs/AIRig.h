// The computer drivers' rig: the test car's entities (wired as the vehicle manager wires
// them, each with its own race record), the files the AI manager reads served by the fake
// RAM drive (the oval's guidance graph and samples from the project's writers, tuning and
// profile files written here), and the AI manager over the cars.
#pragma once
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CurveLib/CQW_HermiteCurveGraphWriter.h"
#include "CurveLib/CQW_SplineInfo.h"
#include "CurveLib/CQW_SplineSampleWriter.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Race/CQW_Vehicle.h"
#include "tests/CurveLib/OvalTrack.h"
#include "XMLLib/CQW_XmlMng.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"

namespace AITest {

using NOX::GVector3;

constexpr const char* kSpline = "Data\\Oval\\Oval.spl";
constexpr const char* kSamples = "Data\\Oval\\Oval.buf";

class AIRig : public CarTest::CarFixture {
protected:
    void SetUp() override {
        CarTest::CarFixture::SetUp();
        WriteCar(CarTest::TestCarRecords());
        // Only the files the test serves: the sample disc in the working folder holds
        // files of the same names.
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
        m_uXmlOptions = CQW_XmlMng::s_oMe.GetOptions();
        CQW_XmlMng::s_oMe.SetOptions(m_uXmlOptions | CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    }
    void TearDown() override {
        manager.reset();
        vehicles.reset();
        cfgs.reset();
        CQW_XmlMng::s_oMe.SetOptions(m_uXmlOptions);
        CarTest::CarFixture::TearDown();
    }
    uint32_t m_uXmlOptions = 0;

    void Put(const std::string& name, const std::string& bytes) {
        for (auto& f : IOLibTest::g_ramDrive->files) {
            if (f.name == name) {
                f.bytes = bytes;
                return;
            }
        }
        IOLibTest::g_ramDrive->files.push_back({name, bytes, true});
    }
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) { Put(name, std::string(bytes.begin(), bytes.end())); }

    void PutGraph(const CQW_HermiteCurveGraphWriter::SGraph& graph) {
        std::string text;
        ASSERT_TRUE(CQW_HermiteCurveGraphWriter::WriteText(graph, text));
        Put(kSpline, text);
    }
    void PutSamples(const std::vector<CQW_SaveSplineInfo>& records, int version = 3) {
        Put(kSamples, CQW_SplineSampleWriter::Build(version, records));
    }
    void PutOval(const CurveTest::OvalTrack& oval, const std::vector<int>& checkPoints = {}) {
        PutGraph(oval.Graph(checkPoints));
        PutSamples(oval.Samples());
    }

    // count cars of the test car (total includes a ghost when one more), each with its
    // race record (race parameters of a plain driver), and the manager over them.
    void MakeCars(int racing, int total = -1) {
        if (total < racing) total = racing;
        cfgs.reset(new CVehicleCfg[total]);
        vehicles.reset(new CQW_Vehicle[total]);
        for (int i = 0; i < total; ++i) {
            CVehicleCfg& cfg = cfgs[i];
            std::memcpy(static_cast<void*>(&cfg), &m_cfg, sizeof cfg);
            sQW_RPGGameParameters& career = cfg.m_oGameParams;
            // The career leaves the car as its property files make it.
            career.fCarBrakingForce = career.fCarGrip = career.fCarSteering = career.fCarTorque = 1.0f;
            career.fShiftGearsTime = career.fGearFinalRatio = career.fSpringStifness = 1.0f;
            cfg.m_oGameParams.fMaxVelMult = 1.0f;
            cfg.m_oGameParams.fThrottleTresholdInvRadiusLimit = 0.002f;
            cfg.m_oGameParams.fSplineThrottleMult = 0.05f;
            cfg.m_oGameParams.fCarConditionMax = 100.0f;
            cfg.m_oRaceResults.fCarCondition = 100.0f;
            CQW_Vehicle& v = vehicles[i];
            v.InitComponents();
            v.ConnectComponents(i, total > racing);
            CQW_PhysicsComponent& car = *v.GetPhysicsComponent();
            CarTest::MountWheels(car);
            car.SetVehicleCfg(&cfg);
            car.SetRPGRecords(&cfg.m_oGameParams, &cfg.m_oRaceResults);
            v.GetAIComponent()->SetRPGRecords(&cfg.m_oGameParams, &cfg.m_oRaceResults);
            EXPECT_TRUE(car.Init("Oval", i));
            GVector3 min(-0.9f, 0.2f, -2.2f);
            GVector3 max(0.9f, 1.6f, 2.2f);
            car.InitBoundingBox(min, max);
            car.SetCarActive(true);
            v.GetGraphicsComponent()->Init();
        }
        numCars = total;
        manager = std::make_unique<CQW_AIManager>();
        manager->SetVehicles(racing, total, vehicles.get());
    }

    CQW_PhysicsComponent& Car(int i) { return *vehicles[i].GetPhysicsComponent(); }
    CQW_AIComponent& AI(int i) { return *vehicles[i].GetAIComponent(); }
    CQW_BaseVehicle& Vehicle(int i) { return vehicles[i]; }

    // The car standing at (x, z) on flat ground facing the direction.
    void Stand(int i, const GVector3& at, const GVector3& forward, float speed = 0.0f) {
        CQW_PhysicsComponent& car = Car(i);
        car.InitPosition(at, forward, GVector3::UNIT_Y, CarTest::RestHeight());
        car.m_vMomentum = forward * (speed * car.m_fMass);
        car.UpdateAuxVars();
        car.m_oState.fSpeed = speed;
    }

    // The race's set-up order: spline and samples, the start point, then Init, the
    // start line and Reset.
    void StartRace(const GVector3& start = GVector3(0.0f, 0.0f, 0.0f)) {
        manager->LoadAIParameters();
        ASSERT_EQ(manager->LoadSpline(kSpline), 1);
        ASSERT_EQ(manager->LoadSplineSamples(kSpline), 1);
        manager->SetStartPoint(start);
        manager->Init();
        manager->SetStartLine(false);
        manager->Reset();
    }

    std::unique_ptr<CVehicleCfg[]> cfgs;
    std::unique_ptr<CQW_Vehicle[]> vehicles;
    int numCars = 0;
    std::unique_ptr<CQW_AIManager> manager;
};

}  // namespace AITest
