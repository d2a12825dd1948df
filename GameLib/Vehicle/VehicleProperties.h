// A car's property files. A car directory under "Data\Cars\" holds "Default.dat", the
// car's own "<name>.dat" and, for tutorial races, "Tutorial.dat"; each is a record file
// of five records: the vehicle, a wheel record for both axles, the front axle's, the
// rear axle's, and the engine. They are layered: built-in defaults, then the default
// file, the car's file and the extra file, each changing only the fields it names.
// docs/formats/car-properties.md describes the files.
#pragma once
#include <cstddef>

#include "GameLib/Vehicle/EQW_TerrainType.h"
#include "GameLib/Vehicle/SEngineProperties.h"
#include "GameLib/Vehicle/SVehicleProperties.h"
#include "GameLib/Vehicle/SWheelProperties.h"

class CRecordWriter;
struct sQW_RPGGameParameters;

// The values the career changes, as the files gave them, so that a car can be driven
// without the career's changes (a ghost) later.
struct SQW_RPG_ReadProp {
    float fFrontGrip;
    float fFrontBrakeGrip;
    float fRearGrip;
    float fRearBrakeGrip;
    float fBrakeForce;
    float fMinSteerRadius;
};

// A car's figures for the car-selection screens.
struct CQW_CarTemplateInfo {
    float m_fTopSpeed;  // m/s at the rev limiter in the top gear
    float m_fTorquePerMass;  // fMaxTorque / fMass
    float m_fGripMass;  // the driven wheels' mean grip times fMass
};

// Fills the records from the layered files (carFile, extraFile, career and readProp may
// be null). A file that cannot be opened is skipped; a file that ends early leaves the
// records it does not reach as the earlier files set them. Inertias of 0 or less take
// their defaults, iNumGears is brought into the gears the tables hold, the read-back
// values are taken, and then the career's multipliers apply. False (with a log line)
// when the default file could not be opened: the built-in defaults then stand in for it.
bool ReadVehicleProperties(const char* defaultFile, const char* carFile, const char* extraFile,
                           SVehicleProperties& vehicle, SWheelProperties& front, SWheelProperties& rear,
                           SEngineProperties& engine, const sQW_RPGGameParameters* career,
                           SQW_RPG_ReadProp* readProp);

// The figures of a car from its directory's default file and its own file, without the
// career. False when the default file could not be opened or a name is refused: a
// refused directory gives the figures of the built-in defaults, a refused car name those
// of the default file.
bool GetVehicleProperties(const char* directory, const char* name, CQW_CarTemplateInfo* info);

// The rank of a terrain when the wheels stand on different terrains (the highest wins);
// -1 for a kind outside the 17 known ones.
int GetTerrainPriority(EQW_TerrainType kind);

// "Data\Cars\<directory>\<name>.dat" into out. The names come from the car's
// configuration and templates, so a name that is empty or carries "..", a path separator
// or a device prefix (':') is refused, as is a path that does not fit; out is then "".
bool MakeCarPropertyPath(char* out, std::size_t size, const char* directory, const char* name);

// Writes a property file's five records (after the tag, which the caller writes).
bool WriteVehicleProperties(CRecordWriter& writer, const SVehicleProperties& vehicle, const SWheelProperties& wheels,
                            const SWheelProperties& front, const SWheelProperties& rear,
                            const SEngineProperties& engine);
