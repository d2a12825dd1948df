// The seeds of the car's fuzz targets, written by the project's writers: the globals file
// in the text and binary forms (read back here), the steering modulators of the sample
// disc, and a car's replay record.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GameLib/Race/CQW_Vehicle.h"
#include "IOLib/CRecordWriter.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"
#include "tests/Support/FuzzSeeds.h"

namespace {

class CarSeeds : public CarTest::CarFixture {};

}  // namespace

TEST_F(CarSeeds, GlobalsFile) {
    // The order is that of the descriptor, and the five values differ, so two fields exchanged
    // between writer and reader would show up in the checks below.
    const float values[5] = {0.98f, 1.5f, 0.6f, 0.35f, 0.8f};
    for (int format : {CRWStruct::eFormat_TXT1, CRWStruct::eFormat_BIN1}) {
        CRecordWriter::CMemorySink sink;
        CRecordWriter writer(sink, format);
        // The tag goes ahead of the data. ReadGlobals is given a path and no format, so the file
        // itself has to tell which form it is in.
        writer.WriteTag();
        ASSERT_TRUE(writer.Write(values, &CQW_PhysicsComponent::GetGlobalsDescriptor()));
        const std::string bytes = CarPropertyFiles::Bytes(sink);
        TestSupport::MatchSeed("car_globals", std::string(CRWStruct::s_aszTags[format]) + ".dat", bytes);
        // assign replaces the whole content of the drive, so the second pass cannot read the text
        // file left by the first.
        IOLibTest::g_ramDrive->files.assign(1, {CQW_PhysicsComponent::kGlobalsFile, bytes});
        ASSERT_TRUE(CQW_PhysicsComponent::ReadGlobals(CQW_PhysicsComponent::kGlobalsFile));
        // Exact also for the text form: the digits written must lead back to the same float.
        EXPECT_EQ(g_fEngineChangeUpFactor, 0.98f);
        EXPECT_EQ(g_fFlapDownForceFactor, 1.5f);
        EXPECT_EQ(g_fBrakeForceFactor, 0.6f);
        EXPECT_EQ(g_fHandBrakeForceFactor, 0.35f);
        EXPECT_EQ(g_fBrakeReleaseTime, 0.8f);
    }
}

TEST_F(CarSeeds, SteeringModulators) {
    // Binary mode keeps the line ends as they are on disk, so the seed matches byte for byte.
    std::ifstream in(std::string(RR_SOURCE_DIR) + "/data/disc/Data/Cars/Standard/WheelsModulators.xml", std::ios::binary);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A stream that failed to open yields an empty string and no error, so this is where a missing
    // file is noticed.
    ASSERT_FALSE(xml.empty());
    TestSupport::MatchSeed("wheels_modulators", "WheelsModulators.xml", xml);
}

TEST_F(CarSeeds, ReplayRecord) {
    WriteCar(CarTest::TestCarRecords());
    CQW_Vehicle vehicle;
    vehicle.InitComponents();
    vehicle.ConnectComponents(0, false);
    CQW_PhysicsComponent& car = *vehicle.GetPhysicsComponent();
    CarTest::MountWheels(car);
    car.SetVehicleCfg(&m_cfg);
    ASSERT_TRUE(vehicle.Init("Track", 0));
    car.InitPosition(NOX::GVector3::ZERO, NOX::GVector3::UNIT_Z, NOX::GVector3::UNIT_Y, CarTest::RestHeight());
    CarTest::Ground().Contact(car);
    car.m_oEngine.m_cGear = 3;
    car.SetSteer(0.25f);
    car.GetWheel(1).m_oContactTri.m_iMaterial = 1;
    // Zero-filled because the car leaves the pads of the record untouched. Otherwise their content
    // would make the seed differ from run to run.
    std::vector<unsigned char> record(CQW_PhysicsComponent::kReplaySize, 0);
    car.GetReplayDataBuffer(record.data());
    TestSupport::MatchSeed("car_record", "at_rest.rec", std::string(record.begin(), record.end()));
}
