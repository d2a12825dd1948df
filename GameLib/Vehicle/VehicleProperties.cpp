/*
 * Builds a car's records from its layered property files and derives the car-selection figures
 * from them. ReadVehicleProperties opens the files once and reads them in step, one record kind at
 * a time, then corrects unusable values and applies the career. GetVehicleProperties makes the
 * paths, runs that same reading without a career and computes its figures from the result.
 * WriteVehicleProperties writes the five records in the order the reading expects.
 */
#include "GameLib/Vehicle/VehicleProperties.h"

#include <cstdio>
#include <cstring>

#include "Core/CLog.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"
#include "IOLib/CRWStruct.h"
#include "IOLib/CRecordWriter.h"

namespace {

// The default file, the car's file and the extra file, in the order they are layered.
constexpr int kNumFiles = 3;
constexpr std::size_t kPathSize = 260;
// 2 pi / 60: revolutions per minute to radians per second.
constexpr float kRpmToRadPerSecond = 0.10471976f;
// The share of the rev limiter's speed the top-speed figure counts on.
constexpr float kTopSpeedShare = 0.93f;

// Reads the next record of each open file into the same record, so later files override earlier
// ones. The calls must follow the record order in the files, since each call moves every open file
// on by one record.
void ReadFromEach(const int (&handles)[kNumFiles], void* record, const CRWStruct::SStruct* descriptor) {
    for (int handle : handles) {
        if (handle >= 0) g_oRWStruct.Read(handle, record, descriptor);
    }
}

// A car's directory or file name from data: one plain name, never a way out of
// "Data\Cars\".
bool IsPlainName(const char* name) {
    if (!name || !name[0]) return false;
    // Two dots are refused anywhere in the name, so "a..b" fails while "a.b" passes.
    return !std::strstr(name, "..") && !std::strpbrk(name, "/\\:");
}

}  // namespace

bool ReadVehicleProperties(const char* defaultFile, const char* carFile, const char* extraFile,
                           SVehicleProperties& vehicle, SWheelProperties& front, SWheelProperties& rear,
                           SEngineProperties& engine, const sQW_RPGGameParameters* career,
                           SQW_RPG_ReadProp* readProp) {
    SWheelProperties wheels;
    std::memset(&vehicle, 0, sizeof vehicle);
    std::memset(&wheels, 0, sizeof wheels);
    std::memset(&front, 0, sizeof front);
    std::memset(&rear, 0, sizeof rear);
    std::memset(&engine, 0, sizeof engine);
    SetDefaultVehicleProperties(&vehicle);
    SetDefaultWheelProperties(&wheels);
    SetDefaultEngineProperties(&engine);

    // Every file is opened once: a missing car directory must not hold up the race's
    // loading or the car-selection screens, and the defaults stand in for it.
    const char* const names[kNumFiles] = {defaultFile, carFile, extraFile};
    int handles[kNumFiles];
    // A null name gets -1, which the loops below skip just like a file that did not open.
    for (int i = 0; i < kNumFiles; ++i) handles[i] = names[i] ? g_oRWStruct.OpenRead(names[i], false) : -1;
    const bool defaultRead = handles[0] >= 0;
    if (!defaultRead && defaultFile) {
        NOX::CLog::OnConsole("Car properties: %s could not be opened, built-in defaults kept\n", defaultFile);
    }

    ReadFromEach(handles, &vehicle, &g_sVehicleProperties);
    // Checked only after the last file is read, since any layer may set an inertia: a file's
    // fInertiaY of 0 ends as 1.3.
    if (vehicle.fInertiaX <= 0.0f) vehicle.fInertiaX = 1.2f;
    if (vehicle.fInertiaY <= 0.0f) vehicle.fInertiaY = 1.3f;
    if (vehicle.fInertiaZ <= 0.0f) vehicle.fInertiaZ = 0.4f;
    ReadFromEach(handles, &wheels, &g_sTyreProperties);
    // The base must be complete before it is copied, and the axle records are read on top of it.
    // An axle record in the default file therefore beats the car's base record: with fGrip 2.5 in
    // the default's front record and 2.0 in the car's base, the front gets 2.5 unless a later
    // front record names fGrip.
    front = wheels;
    rear = wheels;
    ReadFromEach(handles, &front, &g_sTyreProperties);
    ReadFromEach(handles, &rear, &g_sTyreProperties);
    ReadFromEach(handles, &engine, &g_sEngineProperties);
    for (int handle : handles) {
        if (handle >= 0) g_oRWStruct.Close(handle);
    }
    // Must follow the engine reads and precede the use of iNumGears + 1 as an index in
    // GetVehicleProperties.
    ClampNumGears(&engine);

    // Copied before the multipliers below, or the read-back values would include the career's
    // changes.
    if (readProp) {
        readProp->fFrontGrip = front.fGrip;
        readProp->fFrontBrakeGrip = front.fBrakeGrip;
        readProp->fRearGrip = rear.fGrip;
        readProp->fRearBrakeGrip = rear.fBrakeGrip;
        readProp->fBrakeForce = vehicle.fBrakeForce;
        readProp->fMinSteerRadius = vehicle.fMinSteerRadius;
    }
    if (career) {
        for (SWheelProperties* axle : {&front, &rear}) {
            axle->fGrip *= career->fCarGrip;
            axle->fBrakeGrip *= career->fCarGrip;
            axle->fSpringStiffness *= career->fSpringStifness;
        }
        vehicle.fBrakeForce *= career->fCarBrakingForce;
        vehicle.fMinSteerRadius /= career->fCarSteering;
        engine.fMaxTorque *= career->fCarTorque;
        // Divided, so a higher factor shortens the shift: 0.2 with a factor of 2 gives 0.1.
        engine.fShiftTime /= career->fShiftGearsTime;
        engine.fFinalRatio *= career->fGearFinalRatio;
    }
    return defaultRead;
}

bool GetVehicleProperties(const char* directory, const char* name, CQW_CarTemplateInfo* info) {
    char defaultPath[kPathSize];
    char carPath[kPathSize];
    const bool directoryOk = MakeCarPropertyPath(defaultPath, sizeof defaultPath, directory, "Default");
    // A refused directory skips this call and leaves carPath unset, so the path is passed on only
    // when nameOk is true.
    const bool nameOk = directoryOk && MakeCarPropertyPath(carPath, sizeof carPath, directory, name);
    SVehicleProperties vehicle;
    SWheelProperties front;
    SWheelProperties rear;
    SEngineProperties engine;
    const bool read = ReadVehicleProperties(directoryOk ? defaultPath : nullptr, nameOk ? carPath : nullptr, nullptr,
                                            vehicle, front, rear, engine, nullptr, nullptr);

    const bool frontDriven = front.fTraction > 0.0f;
    const bool rearDriven = rear.fTraction > 0.0f;
    float radius;
    float grip;
    if (frontDriven && rearDriven) {
        radius = (front.fRadius + rear.fRadius) * 0.5f;
        grip = (front.fGrip + rear.fGrip) * 0.5f;
    } else if (frontDriven) {
        radius = front.fRadius;
        grip = front.fGrip;
    } else {
        // Also taken when neither axle is driven.
        radius = rear.fRadius;
        grip = rear.fGrip;
    }
    const float topGearRatio = engine.afGearRatios[engine.iNumGears + 1];
    // Wheel speed is engine speed divided by both ratios. With the built-in values: 8500 rpm is
    // about 890.1 rad/s, the 0.93 share 827.8, times radius 0.25 and divided by 2.1 * 1.18 about
    // 83.5 m/s.
    info->m_fTopSpeed =
        radius * (kTopSpeedShare * (kRpmToRadPerSecond * engine.fRpmLimiter)) / (engine.fFinalRatio * topGearRatio);
    info->m_fTorquePerMass = engine.fMaxTorque / vehicle.fMass;
    info->m_fGripMass = grip * vehicle.fMass;
    return read && nameOk;
}

int GetTerrainPriority(EQW_TerrainType kind) {
    // Indexed by terrain type, with each rank from 0 to 16 used once, so two different types
    // cannot tie. Water (4) has the highest rank, 16; the tunnel (16) has 5; the vehicle kind (18)
    // lies past the table and gives -1.
    static const int kRanks[] = {3, 6, 8, 15, 16, 10, 11, 12, 13, 14, 4, 9, 7, 0, 1, 2, 5};
    const int count = static_cast<int>(sizeof kRanks / sizeof kRanks[0]);
    return kind >= 0 && kind < count ? kRanks[kind] : -1;
}

bool MakeCarPropertyPath(char* out, std::size_t size, const char* directory, const char* name) {
    if (size > 0) out[0] = '\0';
    if (!IsPlainName(directory) || !IsPlainName(name)) {
        NOX::CLog::OnConsole("Car properties: car directory or file name refused\n");
        return false;
    }
    const int length = std::snprintf(out, size, "Data\\Cars\\%s\\%s.dat", directory, name);
    // snprintf returns the length the full path needs without its final zero, so a length equal to
    // size is already cut short. The negative case is tested before the cast, which would turn it
    // into a huge number.
    if (length < 0 || static_cast<std::size_t>(length) >= size) {
        if (size > 0) out[0] = '\0';
        NOX::CLog::OnConsole("Car properties: path of %s too long\n", directory);
        return false;
    }
    return true;
}

bool WriteVehicleProperties(CRecordWriter& writer, const SVehicleProperties& vehicle, const SWheelProperties& wheels,
                            const SWheelProperties& front, const SWheelProperties& rear,
                            const SEngineProperties& engine) {
    bool ok = writer.Write(&vehicle, &g_sVehicleProperties);
    // Write stands left of && so that the remaining records are still written after a failure,
    // while ok keeps the failure.
    ok = writer.Write(&wheels, &g_sTyreProperties) && ok;
    ok = writer.Write(&front, &g_sTyreProperties) && ok;
    ok = writer.Write(&rear, &g_sTyreProperties) && ok;
    return writer.Write(&engine, &g_sEngineProperties) && ok;
}
