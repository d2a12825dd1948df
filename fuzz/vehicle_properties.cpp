// A car's three property files of any bytes (the input's three parts: the default file,
// the car's file and the tutorial file; an empty part is a missing file), layered by
// ReadVehicleProperties with the career's multipliers and the read-back, read again for
// the car-selection figures, and the engine record prepared by the engine. Nothing reads
// or writes outside the records, every record handle is given back, and the gear count
// stays within the gear tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "GameLib/Vehicle/CCEngine.h"
#include "GameLib/Vehicle/VehicleProperties.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CRWStruct.h"
#include "IOLib/IRamDrive.h"
#include "fuzz/FuzzParts.h"

namespace {

const char* const kNames[3] = {"Data\\Cars\\Fuzz\\Default.dat", "Data\\Cars\\Fuzz\\Car.dat",
                               "Data\\Cars\\Fuzz\\Tutorial.dat"};
std::vector<std::string> g_files;

class CarFilesRamDrive : public IRamDrive {
public:
    bool FindFileData(const char* name, const void** data, int* size) override {
        for (std::size_t i = 0; i < g_files.size(); ++i) {
            if (!g_files[i].empty() && CEnFile::IsSameFileName(name, kNames[i])) {
                *data = g_files[i].data();
                *size = static_cast<int>(g_files[i].size());
                return true;
            }
        }
        return false;
    }
};

IRamDrive* MakeRamDrive() { return NOX_NEW CarFilesRamDrive(); }

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_files = FuzzParts::Split(data, size, 3);
    // The read caches stay from one input to the next (they are reused, not leaked).
    CEnFile::SetRamDriveFactory(&MakeRamDrive);
    CEnFile::AllocStaticResources();

    sQW_RPGGameParameters career;
    std::memset(&career, 0, sizeof career);
    career.fCarGrip = career.fSpringStifness = career.fCarBrakingForce = career.fCarSteering = 1.1f;
    career.fCarTorque = career.fShiftGearsTime = career.fGearFinalRatio = 0.9f;
    SVehicleProperties vehicle;
    SWheelProperties front;
    SWheelProperties rear;
    SEngineProperties engine;
    SQW_RPG_ReadProp readBack;
    ReadVehicleProperties(kNames[0], kNames[1], kNames[2], vehicle, front, rear, engine, &career, &readBack);
    Require(engine.iNumGears >= SEngineProperties::kMinGears && engine.iNumGears <= SEngineProperties::kMaxGears);
    for (int handle = 0; handle < CRWStruct::kNumHandles; ++handle) Require(!g_oRWStruct.IsOpen(handle));

    CCEngine car;
    car.SetProperties(&engine);
    car.m_fThrottle = 1.0f;
    car.Shift(0.0f, 0);
    car.Frame();

    CQW_CarTemplateInfo info;
    GetVehicleProperties("Fuzz", "Car", &info);
    for (int handle = 0; handle < CRWStruct::kNumHandles; ++handle) Require(!g_oRWStruct.IsOpen(handle));
    return 0;
}
