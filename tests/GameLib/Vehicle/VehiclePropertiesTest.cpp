// Car property files: the layering of built-in defaults, "Default.dat", the car's file
// and the extra file; the base wheel record and the axle records; the inertia fix-up;
// files that end early; the career's multipliers and the read-back; the gear count; the
// car-selection figures, the file names, and the terrain ranks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

#include "GameLib/Vehicle/VehicleProperties.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"
#include "IOLib/CRWStruct.h"
#include "tests/GameLib/Rigs/CarPropertyFiles.h"
#include "tests/IOLib/EnFileFakes.h"
#include "tests/Support/SettingsScope.h"

using CarPropertyFiles::Partial;
using CarPropertyFiles::SCar;
using IOLibTest::g_ramDrive;

namespace {

// A folder the sample disc does not hold: run from a build tree the file layer also finds
// the disc's files, and the disc has "Standard"'s Default.dat.
const char kDefaultFile[] = "Data\\Cars\\Trucks\\Default.dat";
// Read passes this name and the one below by default, but a test adds the files only when it needs
// them. An absent car or extra file is no failure, it just changes nothing.
const char kCarFile[] = "Data\\Cars\\Trucks\\Truck.dat";
const char kExtraFile[] = "Data\\Cars\\Trucks\\Tutorial.dat";

// A file of five records that change nothing.
std::string Empty() {
    // The values handed over here never reach the file: a record carries only the fields named in
    // its list, and no list is given. The records are still written, so the file is complete
    // rather than short.
    SCar car = CarPropertyFiles::Defaults();
    return Partial().Vehicle(car.vehicle).Wheel(car.wheels).Wheel(car.front).Wheel(car.rear).Engine(car.engine).Bytes();
}

// A file whose engine record names the fields given, and whose other records are empty.
std::string EngineOnly(const SEngineProperties& engine, std::initializer_list<const char*> names) {
    // The engine record is the fifth and last in a file, so the four before it are written too,
    // with no field named, to bring the reader to it without changing anything on the way.
    SCar car = CarPropertyFiles::Defaults();
    return Partial().Vehicle(car.vehicle).Wheel(car.wheels).Wheel(car.front).Wheel(car.rear).Engine(engine, names).Bytes();
}

// Every element of every described field, by name.
void ExpectSameFields(const void* actual, const void* expected, const CRWStruct::SStruct& descriptor,
                      const std::string& what) {
    // Elements are compared as four raw bytes, so one loop serves floats and integers alike. The
    // match is exact to the bit: 0.0f and -0.0f would count as different, and no rounding is
    // forgiven.
    const unsigned char* a = static_cast<const unsigned char*>(actual);
    const unsigned char* e = static_cast<const unsigned char*>(expected);
    for (int i = 0; i < descriptor.count; ++i) {
        const CRWStruct::SField& field = descriptor.fields[i];
        // A field may be an array. Its elements lie 4 bytes apart from the field's offset, and a
        // failure names the field and the index within it.
        for (int j = 0; j < field.count; ++j) {
            EXPECT_EQ(std::memcmp(a + field.offset + 4 * j, e + field.offset + 4 * j, 4), 0)
                << what << ": " << field.name << "[" << j << "]";
        }
    }
}

// Leaves the base wheel record out on purpose: ReadVehicleProperties hands back only the two
// axles, and what the base record gave shows up in them.
void ExpectSameCar(const SCar& actual, const SCar& expected, const std::string& what) {
    ExpectSameFields(&actual.vehicle, &expected.vehicle, g_sVehicleProperties, what + " vehicle");
    ExpectSameFields(&actual.front, &expected.front, g_sTyreProperties, what + " front");
    ExpectSameFields(&actual.rear, &expected.rear, g_sTyreProperties, what + " rear");
    ExpectSameFields(&actual.engine, &expected.engine, g_sEngineProperties, what + " engine");
}

// The files live in g_ramDrive->files, in the order the tests add them. Tests that try several car
// files add the default file first, so that resize(1) drops the car file of the previous round and
// keeps the default file at index 0.
class VehiclePropertiesTest : public IOLibTest::EnFileTest {
protected:
    void AddFile(const char* name, const std::string& bytes) { g_ramDrive->files.push_back({name, bytes}); }

    bool Read(SCar& car, const char* carFile = kCarFile, const char* extraFile = kExtraFile,
              const sQW_RPGGameParameters* career = nullptr, SQW_RPG_ReadProp* readProp = nullptr) {
        // The reader is never given car.wheels, so nothing else would fill it; zeroing it keeps a
        // caller's SCar free of indeterminate bytes.
        std::memset(&car.wheels, 0, sizeof car.wheels);
        return ReadVehicleProperties(kDefaultFile, carFile, extraFile, car.vehicle, car.front, car.rear, car.engine,
                                     career, readProp);
    }
};

// The records as they stand after the first records of a file (its tag included).
size_t LengthOfRecords(const SCar& car, int format, int records) {
    // Finds the length by writing the same records again to memory in the given format and asking
    // the sink for its size. This matches a whole file only while the order below is the file's
    // order: vehicle, base wheels, front, rear, engine. The count may be at most 5, the length of
    // the two arrays.
    CRecordWriter::CMemorySink sink;
    CRecordWriter writer(sink, format);
    writer.WriteTag();
    const void* values[] = {&car.vehicle, &car.wheels, &car.front, &car.rear, &car.engine};
    const CRWStruct::SStruct* descriptors[] = {&g_sVehicleProperties, &g_sTyreProperties, &g_sTyreProperties,
                                               &g_sTyreProperties, &g_sEngineProperties};
    for (int i = 0; i < records; ++i) writer.Write(values[i], descriptors[i]);
    return static_cast<size_t>(sink.Size());
}

}  // namespace

// Checks the descriptors against the structs they describe. Adding a field to a property struct
// means adding it to its descriptor and raising the count here (60 vehicle, 28 tyre, 19 engine
// fields).
TEST(VehiclePropertyRecords, DescriptorsCoverEveryByte) {
    const CRWStruct::SStruct* descriptors[] = {&g_sVehicleProperties, &g_sTyreProperties, &g_sEngineProperties};
    const int counts[] = {60, 28, 19};
    for (int d = 0; d < 3; ++d) {
        const CRWStruct::SStruct& descriptor = *descriptors[d];
        EXPECT_EQ(descriptor.count, counts[d]);
        EXPECT_TRUE(CRWStruct::IsValid(&descriptor));
        // One counter per byte of the struct. Each field raises the counters of its bytes, 4 for
        // every element, so a field of 3 elements at offset 8 raises bytes 8 to 19.
        std::string covered(static_cast<size_t>(descriptor.size), '\0');
        for (int i = 0; i < descriptor.count; ++i) {
            const CRWStruct::SField& field = descriptor.fields[i];
            for (int b = 0; b < 4 * field.count; ++b) ++covered[static_cast<size_t>(field.offset + b)];
        }
        // Every counter must be exactly 1: a 0 marks a byte no field describes, which no file
        // could ever set, and a 2 marks two fields that overlap.
        EXPECT_EQ(covered, std::string(covered.size(), '\1')) << d;
    }
}

// Only the default file is present and it sets nothing, so the values seen are the built-in ones.
// Read still returns true although the car file and the extra file are both absent.
TEST_F(VehiclePropertiesTest, WithoutACarFileTheRecordsAreTheDefaults) {
    AddFile(kDefaultFile, Empty());
    SCar car;
    EXPECT_TRUE(Read(car));
    ExpectSameCar(car, CarPropertyFiles::Defaults(), "defaults");
}

// Sets an open retry first, so that a single lookup proves the default file is opened without it.
// Car and extra names are null in the first read, which leaves the default file as the only name
// that could be looked up.
TEST_F(VehiclePropertiesTest, AMissingDefaultFileIsTriedOnceAndReported) {
    CRWStruct::SetOpenRetry(5, 20);
    TestSupport::SettingsScope settings;
    settings->log = true;
    // The drive keeps a running count of lookups, so the test works with the difference across the
    // read.
    const int lookupsBefore = g_ramDrive->lookups;
    testing::internal::CaptureStderr();
    SCar car;
    const bool read = Read(car, nullptr, nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    const int lookups = g_ramDrive->lookups - lookupsBefore;
    // The retry setting is shared by the whole program; leaving 5 and 20 in place would carry over
    // into the tests that run after this one.
    CRWStruct::SetOpenRetry(20, 50);

    EXPECT_FALSE(read);
    EXPECT_EQ(lookups, 1);
    EXPECT_NE(log.find("Data\\Cars\\Trucks\\Default.dat could not be opened"), std::string::npos) << log;
    ExpectSameCar(car, CarPropertyFiles::Defaults(), "built-in defaults");

    // The car's own file still counts.
    SCar changed = CarPropertyFiles::Defaults();
    changed.engine.fMaxTorque = 640.0f;
    AddFile(kCarFile, EngineOnly(changed.engine, {"fMaxTorque"}));
    // The result speaks for the default file: it stays false although the car file was found and
    // its torque of 640 was applied over the built-in defaults.
    EXPECT_FALSE(Read(car));
    EXPECT_EQ(car.engine.fMaxTorque, 640.0f);
}

// Traces one value through each layer. The base brake grip 1.9 from the default file reaches both
// axles in both cases. The car file's base grip 3.0 reaches both axles too, until the second
// case's front record replaces it with 2.5 at the front only. The radius stays at the built-in
// 0.25 except where the rear record gives 0.4.
TEST_F(VehiclePropertiesTest, BaseWheelRecordFeedsBothAxlesAndAxleRecordsOverrideIt) {
    SCar values = CarPropertyFiles::Defaults();
    values.wheels.fGrip = 3.0f;
    values.wheels.fBrakeGrip = 1.9f;
    values.front.fGrip = 2.5f;
    values.rear.fRadius = 0.4f;
    // The default file sets the base brake grip; the car file the base grip, then the
    // front grip and the rear radius.
    AddFile(kDefaultFile, Partial()
                              .Vehicle(values.vehicle)
                              .Wheel(values.wheels, {"fBrakeGrip"})
                              .Wheel(values.front)
                              .Wheel(values.rear)
                              .Engine(values.engine)
                              .Bytes());
    struct Case {
        bool axleRecords;
        float frontGrip;
        float rearGrip;
        float rearRadius;
    };
    for (const Case& c : {Case{false, 3.0f, 3.0f, 0.25f}, Case{true, 2.5f, 3.0f, 0.4f}}) {
        g_ramDrive->files.resize(1);
        Partial file;
        file.Vehicle(values.vehicle).Wheel(values.wheels, {"fGrip"});
        // Without the axle records the car file ends after two records, and in either case it has
        // no engine record. Such a short car file is accepted: Read must still return true.
        if (c.axleRecords) file.Wheel(values.front, {"fGrip"}).Wheel(values.rear, {"fRadius"});
        AddFile(kCarFile, file.Bytes());
        SCar car;
        EXPECT_TRUE(Read(car));
        EXPECT_EQ(car.front.fGrip, c.frontGrip) << c.axleRecords;
        EXPECT_EQ(car.rear.fGrip, c.rearGrip) << c.axleRecords;
        EXPECT_EQ(car.rear.fRadius, c.rearRadius) << c.axleRecords;
        EXPECT_EQ(car.front.fRadius, 0.25f) << c.axleRecords;
        EXPECT_EQ(car.front.fBrakeGrip, 1.9f) << c.axleRecords;
        EXPECT_EQ(car.rear.fBrakeGrip, 1.9f) << c.axleRecords;
    }
}

// The built-in inertias are 1.2, 1.3 and 0.4 for x, y and z, and each axis is judged on its own:
// 0.7, 0, 0.9 becomes 0.7, 1.3, 0.9. Negative values are replaced just as zero is, and it makes no
// difference which of the three files wrote them.
TEST_F(VehiclePropertiesTest, InertiaOfZeroOrLessTakesItsDefault) {
    const char* const files[] = {kDefaultFile, kCarFile, kExtraFile};
    struct Case {
        int file;
        float x, y, z;  // written
        float ex, ey, ez;  // read
    };
    const Case cases[] = {
        {0, 0.7f, 0.0f, 0.9f, 0.7f, 1.3f, 0.9f},
        {1, -2.0f, 0.0f, 0.0f, 1.2f, 1.3f, 0.4f},
        {2, 1.5f, 0.0f, -0.1f, 1.5f, 1.3f, 0.4f},
    };
    for (const Case& c : cases) {
        g_ramDrive->files.clear();
        SCar values = CarPropertyFiles::Defaults();
        values.vehicle.fInertiaX = c.x;
        values.vehicle.fInertiaY = c.y;
        values.vehicle.fInertiaZ = c.z;
        for (int f = 0; f < 3; ++f) {
            // Only the file under test names the inertias. The files layered after it are empty,
            // so they neither hide the bad value nor repair it.
            AddFile(files[f], f == c.file ? Partial().Vehicle(values.vehicle, {"fInertiaX", "fInertiaY", "fInertiaZ"}).Bytes()
                                          : Empty());
        }
        SCar car;
        Read(car);
        EXPECT_EQ(car.vehicle.fInertiaX, c.ex) << c.file;
        EXPECT_EQ(car.vehicle.fInertiaY, c.ey) << c.file;
        EXPECT_EQ(car.vehicle.fInertiaZ, c.ez) << c.file;
    }

    // A later file that gives a value puts the earlier zero right.
    g_ramDrive->files.clear();
    SCar values = CarPropertyFiles::Defaults();
    values.vehicle.fInertiaY = 0.0f;
    AddFile(kDefaultFile, Partial().Vehicle(values.vehicle, {"fInertiaY"}).Bytes());
    values.vehicle.fInertiaY = 2.0f;
    AddFile(kCarFile, Partial().Vehicle(values.vehicle, {"fInertiaY"}).Bytes());
    SCar car;
    Read(car);
    EXPECT_EQ(car.vehicle.fInertiaY, 2.0f);
}

// Runs the same three checks in each of the four formats. The two cars must differ in every
// compared field, since the test tells which file a value came from by the value alone.
TEST_F(VehiclePropertiesTest, EveryFormatLayersWholeAndShortFiles) {
    const SCar base = CarPropertyFiles::Distinct(1);
    const SCar own = CarPropertyFiles::Distinct(10);
    for (int format = 0; format < 4; ++format) {
        const std::string tag = CRWStruct::s_aszTags[format];
        const std::string whole = CarPropertyFiles::Whole(own, format);
        const size_t twoRecords = LengthOfRecords(own, format, 2);
        const size_t threeRecords = LengthOfRecords(own, format, 3);

        // The car's whole file wins over the default file.
        g_ramDrive->files.clear();
        AddFile(kDefaultFile, CarPropertyFiles::Whole(base, format));
        AddFile(kCarFile, whole);
        SCar car;
        EXPECT_TRUE(Read(car));
        ExpectSameCar(car, own, tag + " whole");

        // A file that ends after two records leaves the axles and the engine to the
        // default file.
        g_ramDrive->files.resize(1);
        AddFile(kCarFile, whole.substr(0, twoRecords));
        Read(car);
        // The two records read include the car's own base wheel record, and still both axles are
        // expected to be the default file's. An axle record in the default file therefore outranks
        // a base wheel record in the car's file: base records only supply what no axle record
        // names.
        SCar expected = base;
        expected.vehicle = own.vehicle;
        ExpectSameCar(car, expected, tag + " two records");

        // Cut inside the front record (at a field, or a line, boundary): the fields read
        // before the cut are the car's, the rest the default file's.
        size_t cut;
        if (CRWStruct::IsTextFormat(format)) {
            // Starts at the middle of the front record's text, goes back to the nearest line end
            // and cuts just behind it, so the last line kept is a complete one.
            cut = whole.rfind("\r\n", twoRecords + (threeRecords - twoRecords) / 2) + 2;
        } else {
            // Keeps seven 4-byte elements of the front record. In BIN0 the cut lies one byte
            // further on, which keeps it on an element boundary there as well.
            cut = twoRecords + (format == CRWStruct::eFormat_BIN0 ? 1 : 0) + 4 * 7;
        }
        g_ramDrive->files.resize(1);
        AddFile(kCarFile, whole.substr(0, cut));
        Read(car);
        int fromCar = 0;
        bool damaged = false;
        // Walks the fields in descriptor order, looking at the first element of each. Once one
        // field is not the car's, no later one may be, so the car's fields must form an unbroken
        // run from the start. The two counts after the loop make sure the cut fell inside the
        // record: at least one field from the car, but not all of them.
        for (int i = 0; i < g_sTyreProperties.count; ++i) {
            const int offset = g_sTyreProperties.fields[i].offset;
            const unsigned char* got = reinterpret_cast<const unsigned char*>(&car.front) + offset;
            const bool isOwn = std::memcmp(got, reinterpret_cast<const unsigned char*>(&own.front) + offset, 4) == 0;
            const bool isBase = std::memcmp(got, reinterpret_cast<const unsigned char*>(&base.front) + offset, 4) == 0;
            EXPECT_TRUE(isOwn || isBase) << tag << " " << g_sTyreProperties.fields[i].name;
            EXPECT_FALSE(isOwn && damaged) << tag << " " << g_sTyreProperties.fields[i].name;
            if (isOwn) ++fromCar;
            damaged = damaged || !isOwn;
        }
        EXPECT_GT(fromCar, 0) << tag;
        EXPECT_LT(fromCar, g_sTyreProperties.count) << tag;
        ExpectSameFields(&car.engine, &base.engine, g_sEngineProperties, tag + " engine after the cut");
    }
}

// The read-back must hold the figures as the files gave them, so it has to be filled before the
// multipliers change the records. With the multipliers applied first, the front grip would read
// back as 2.2 instead of 2.0.
TEST_F(VehiclePropertiesTest, CareerMultipliersApplyAfterTheReadBack) {
    SCar values = CarPropertyFiles::Defaults();
    values.front.fGrip = 2.0f;
    values.front.fBrakeGrip = 2.2f;
    values.front.fSpringStiffness = 40000.0f;
    values.rear.fGrip = 1.8f;
    values.rear.fBrakeGrip = 1.6f;
    values.rear.fSpringStiffness = 60000.0f;
    values.vehicle.fBrakeForce = 12000.0f;
    values.vehicle.fMinSteerRadius = 6.0f;
    values.engine.fMaxTorque = 400.0f;
    values.engine.fShiftTime = 0.3f;
    values.engine.fFinalRatio = 3.0f;
    AddFile(kDefaultFile, Partial()
                              .Vehicle(values.vehicle, {"fBrakeForce", "fMinSteerRadius"})
                              .Wheel(values.wheels)
                              .Wheel(values.front, {"fGrip", "fBrakeGrip", "fSpringStiffness"})
                              .Wheel(values.rear, {"fGrip", "fBrakeGrip", "fSpringStiffness"})
                              .Engine(values.engine, {"fMaxTorque", "fShiftTime", "fFinalRatio"})
                              .Bytes());
    sQW_RPGGameParameters career;
    // Clears the parameters this test does not set, so the outcome does not depend on whatever was
    // on the stack.
    std::memset(&career, 0, sizeof career);
    career.fCarGrip = 1.1f;
    career.fSpringStifness = 1.2f;
    career.fCarBrakingForce = 1.3f;
    career.fCarSteering = 2.0f;
    career.fCarTorque = 1.5f;
    career.fShiftGearsTime = 4.0f;
    career.fGearFinalRatio = 0.9f;
    SQW_RPG_ReadProp readBack;
    SCar car;
    Read(car, nullptr, nullptr, &career, &readBack);

    EXPECT_EQ(readBack.fFrontGrip, 2.0f);
    EXPECT_EQ(readBack.fFrontBrakeGrip, 2.2f);
    EXPECT_EQ(readBack.fRearGrip, 1.8f);
    EXPECT_EQ(readBack.fRearBrakeGrip, 1.6f);
    EXPECT_EQ(readBack.fBrakeForce, 12000.0f);
    EXPECT_EQ(readBack.fMinSteerRadius, 6.0f);

    // One career grip figure scales both fGrip and fBrakeGrip, on both axles; the spring figure
    // likewise covers front and rear.
    EXPECT_FLOAT_EQ(car.front.fGrip, 2.0f * 1.1f);
    EXPECT_FLOAT_EQ(car.front.fBrakeGrip, 2.2f * 1.1f);
    EXPECT_FLOAT_EQ(car.rear.fGrip, 1.8f * 1.1f);
    EXPECT_FLOAT_EQ(car.rear.fBrakeGrip, 1.6f * 1.1f);
    EXPECT_FLOAT_EQ(car.front.fSpringStiffness, 40000.0f * 1.2f);
    EXPECT_FLOAT_EQ(car.rear.fSpringStiffness, 60000.0f * 1.2f);
    EXPECT_FLOAT_EQ(car.vehicle.fBrakeForce, 12000.0f * 1.3f);
    // Steering and shift time are divided, not multiplied, because a smaller number is the better
    // one here: a steering figure of 2 halves the radius from 6 to 3, and a shift figure of 4
    // brings 0.3 down to 0.075.
    EXPECT_FLOAT_EQ(car.vehicle.fMinSteerRadius, 6.0f / 2.0f);
    EXPECT_FLOAT_EQ(car.engine.fMaxTorque, 400.0f * 1.5f);
    EXPECT_FLOAT_EQ(car.engine.fShiftTime, 0.3f / 4.0f);
    EXPECT_FLOAT_EQ(car.engine.fFinalRatio, 3.0f * 0.9f);
    // Nothing else moves.
    EXPECT_EQ(car.front.fTraction, 1.0f);
    EXPECT_EQ(car.vehicle.fBrakeBalance, 0.4f);
}

// The count is held to 1 through 7. Counts inside the range pass unchanged, 0 and -5 are raised to
// 1, and 8 and 1000 are lowered to 7.
TEST_F(VehiclePropertiesTest, GearCountIsKeptToTheGearTables) {
    const int cases[][2] = {{6, 6}, {1, 1}, {7, 7}, {0, 1}, {-5, 1}, {8, 7}, {1000, 7}};
    for (const auto& c : cases) {
        g_ramDrive->files.clear();
        SCar values = CarPropertyFiles::Defaults();
        values.engine.iNumGears = c[0];
        AddFile(kDefaultFile, EngineOnly(values.engine, {"iNumGears"}));
        SCar car;
        Read(car);
        EXPECT_EQ(car.engine.iNumGears, c[1]) << c[0];
    }
}

TEST_F(VehiclePropertiesTest, CarSelectionFigures) {
    AddFile(kDefaultFile, Empty());
    CQW_CarTemplateInfo info;
    EXPECT_TRUE(GetVehicleProperties("Trucks", "Truck", &info));
    // The 0.25 is the built-in wheel radius, and 0.10471976 is 2 pi / 60, which turns revolutions
    // per minute into radians per second. Worked out: 8500 gives 890.1 rad/s, times 0.93 is 827.8,
    // times 0.25 is 206.95, and divided by 2.478 that is about 83.5.
    const double expectedTop = 0.25 * (0.93 * (0.10471976 * 8500.0)) / (2.1 * 1.18);
    EXPECT_NEAR(info.m_fTopSpeed, expectedTop, 1e-3);
    EXPECT_NEAR(info.m_fTopSpeed, 83.5, 0.05);
    EXPECT_FLOAT_EQ(info.m_fTorquePerMass, 0.25f);
    EXPECT_FLOAT_EQ(info.m_fGripMass, 4200.0f);

    // Which axles count: the driven ones, or the rear when neither drives.
    struct Case {
        float frontTraction, rearTraction;
        float radius, grip;
    };
    // With both axles driven, radius and grip are plain means: (0.3 + 0.4) / 2 = 0.35 and (2.5 +
    // 1.5) / 2 = 2.0. The unequal tractions 0.5 and 2.0 show that traction does not weight the
    // mean, which would give 0.38 and 1.7.
    const Case cases[] = {
        {1.0f, 0.0f, 0.3f, 2.5f},
        {0.0f, 1.0f, 0.4f, 1.5f},
        {0.0f, 0.0f, 0.4f, 1.5f},
        {0.5f, 2.0f, 0.35f, 2.0f},
    };
    for (const Case& c : cases) {
        SCar values = CarPropertyFiles::Defaults();
        values.front.fTraction = c.frontTraction;
        values.front.fRadius = 0.3f;
        values.front.fGrip = 2.5f;
        values.rear.fTraction = c.rearTraction;
        values.rear.fRadius = 0.4f;
        values.rear.fGrip = 1.5f;
        g_ramDrive->files.resize(1);
        AddFile(kCarFile, Partial()
                              .Vehicle(values.vehicle)
                              .Wheel(values.wheels)
                              .Wheel(values.front, {"fTraction", "fRadius", "fGrip"})
                              .Wheel(values.rear, {"fTraction", "fRadius", "fGrip"})
                              .Bytes());
        EXPECT_TRUE(GetVehicleProperties("Trucks", "Truck", &info));
        // Top speed grows in proportion to the radius, so the built-in result is scaled by the new
        // radius over 0.25: a radius of 0.3 gives about 100.2. The grip figure is the chosen grip
        // times 2000, for example 2.5 * 2000 = 5000.
        EXPECT_NEAR(info.m_fTopSpeed, expectedTop * c.radius / 0.25, 1e-3) << c.frontTraction << c.rearTraction;
        EXPECT_FLOAT_EQ(info.m_fGripMass, c.grip * 2000.0f) << c.frontTraction << c.rearTraction;
    }
}

TEST_F(VehiclePropertiesTest, CarNamesNeverLeaveTheCarsFolder) {
    // The size matters to the length check further down: "Data\Cars\Standard\" takes 19
    // characters, the 45 of the long name and the 4 of ".dat" make 68, and 64 bytes hold only 63
    // and the terminator.
    char path[64];
    EXPECT_TRUE(MakeCarPropertyPath(path, sizeof path, "Standard", "Default"));
    EXPECT_STREQ(path, "Data\\Cars\\Standard\\Default.dat");

    // Each name is tried as the directory and as the file name. Besides the empty name, either
    // kind of slash, a colon or two dots in a row are enough for refusal, even inside a name such
    // as "a..b".
    const char* const refused[] = {"", "..", "..\\Globals", "Std/Truck", "Std\\Truck", "dvd:Truck", "a..b"};
    for (const char* name : refused) {
        EXPECT_FALSE(MakeCarPropertyPath(path, sizeof path, name, "Default")) << name;
        // A refusal also empties the buffer, which still held a path from the call before, so a
        // caller that ignores the result does not open an old file.
        EXPECT_STREQ(path, "") << name;
        EXPECT_FALSE(MakeCarPropertyPath(path, sizeof path, "Standard", name)) << name;
    }
    EXPECT_FALSE(MakeCarPropertyPath(path, sizeof path, "Standard", nullptr));
    // Bounded: a name that does not fit is refused, not cut.
    EXPECT_FALSE(MakeCarPropertyPath(path, sizeof path, "Standard", std::string(45, 'x').c_str()));
    EXPECT_STREQ(path, "");

    // A refused directory opens nothing and gives the built-in figures.
    AddFile("Data\\Cars\\Default.dat", Empty());
    const int lookupsBefore = g_ramDrive->lookups;
    CQW_CarTemplateInfo info;
    EXPECT_FALSE(GetVehicleProperties("..", "Truck", &info));
    // No lookup at all: with the directory refused, not even a default file is tried. The grip
    // figure below equals the one an empty default file gives.
    EXPECT_EQ(g_ramDrive->lookups, lookupsBefore);
    EXPECT_FLOAT_EQ(info.m_fGripMass, 4200.0f);
    // A refused car name still reads the directory's default file.
    AddFile(kDefaultFile, Partial().Vehicle(CarPropertyFiles::Defaults().vehicle).Bytes());
    EXPECT_FALSE(GetVehicleProperties("Standard", "..\\..\\Truck", &info));
    EXPECT_EQ(g_ramDrive->lookups, lookupsBefore + 1);
}

// The ranks are the numbers 0 to 16, each used once, so no two kinds tie. A new kind needs its own
// rank here and a higher loop bound.
TEST(TerrainPriority, RanksEveryKnownKind) {
    const int ranks[] = {3, 6, 8, 15, 16, 10, 11, 12, 13, 14, 4, 9, 7, 0, 1, 2, 5};
    for (int kind = 0; kind < 17; ++kind) EXPECT_EQ(GetTerrainPriority(EQW_TerrainType(kind)), ranks[kind]) << kind;
    // The values just outside the range on either side give -1, which is below every real rank.
    EXPECT_EQ(GetTerrainPriority(EQW_TerrainType(17)), -1);
    EXPECT_EQ(GetTerrainPriority(EQW_TerrainType(-1)), -1);
}
