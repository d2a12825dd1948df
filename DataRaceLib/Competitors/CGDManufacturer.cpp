/*
 * Makes a manufacturer's cars from a file record and chooses one of them for a race. ReadFile goes
 * through the file in order, and for each record read whole Load makes the cars through MakeCars
 * and Init then prepares them. The record gives only a number of cars, so they start without
 * templates and GetValidCar has to pass over those still lacking one. The choice draws on
 * std::rand, so it depends on the program's random state.
 */
#include "DataRaceLib/Competitors/CGDManufacturer.h"

#include <cstddef>
#include <cstdlib>

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "DataRaceLib/Cars/CGDCarTemplate.h"
#include "IOLib/CRWStruct.h"

const char* const CGDManufacturer::kFileName = "data\\manufacturers.dat";

namespace {

struct SManufacturerRecord {
    bool iFill;
    int32_t iManuNameRow;
    int32_t iNumCars;
};

const CRWStruct::SField kManufacturerFields[] = {
    {"iFill", CRWStruct::eKind_Bool, offsetof(SManufacturerRecord, iFill), nullptr, 1},
    {"iManuNameRow", CRWStruct::eKind_Int, offsetof(SManufacturerRecord, iManuNameRow), nullptr, 1},
    {"iNumCars", CRWStruct::eKind_Int, offsetof(SManufacturerRecord, iNumCars), nullptr, 1},
};
// The 3 must match the number of entries in the table above.
const CRWStruct::SStruct kManufacturerRecord = {sizeof(SManufacturerRecord), 3, kManufacturerFields};

// The class of a car's first template (cars without templates are never asked).
int ClassOf(const CGDCar& car) { return car.GetFirstTemplate()->m_iCC; }

// Level -1 is settled here because FindTemplate would take it as the highest level, not as any
// level.
bool HasLevel(const CGDCar& car, int level) { return level == -1 || car.FindTemplate(level) != nullptr; }

}  // namespace

CGDManufacturer::~CGDManufacturer() { NOX::NOX_SAFE_DELETE_A(m_aoCars); }

bool CGDManufacturer::MakeCars(int count) {
    NOX::NOX_SAFE_DELETE_A(m_aoCars);
    // The current car points into the array just freed, so it is cleared with it. Pointers
    // obtained from GetCar or GetValidCar end here as well.
    m_poCurrentCar = nullptr;
    m_iNumCars = 0;
    if (count <= 0) return true;
    m_aoCars = NOX::NoxNewA<CGDCar>(static_cast<unsigned long>(count), __FILE__, __LINE__, __func__, 0);
    if (!m_aoCars) return false;
    m_iNumCars = count;
    return true;
}

bool CGDManufacturer::Load(CRWStruct* reader, int handle) {
    // Starts from the present values, so a key the reader does not set keeps the filler flag or
    // the number of cars as it was.
    SManufacturerRecord r = {m_bFill, 0, m_iNumCars};
    const bool whole = reader->Read(handle, &r, &kManufacturerRecord);
    m_bFill = r.iFill;
    int count = r.iNumCars;
    if (count > kMaxCars) {
        NOX::CLog::OnConsole("Manufacturer: %d cars, only %d made\n", count, kMaxCars);
        count = kMaxCars;
    }
    MakeCars(count);
    return whole;
}

int CGDManufacturer::ReadFile(CGDManufacturer* manufacturers, int capacity) {
    CRWStruct reader;
    const int handle = reader.OpenRead(kFileName, false);
    if (handle < 0) {
        NOX::CLog::OnConsole("Manufacturers: cannot open %s\n", kFileName);
        return 0;
    }
    int count = reader.ReadInt(handle);
    // Keeps the loop inside the caller's array. A negative count passes through and simply reads
    // nothing.
    if (count > capacity) count = capacity;
    // Advances only after a whole record: with 5 announced and the fourth cut short, the answer is
    // 3, although Load has already altered the fourth entry.
    int read = 0;
    while (read < count && manufacturers[read].Load(&reader, handle)) manufacturers[read++].Init();
    reader.Close(handle);
    return read;
}

void CGDManufacturer::Init() {
    for (int i = 0; i < m_iNumCars; ++i) m_aoCars[i].Init();
    m_poCurrentCar = nullptr;
}

CGDCar* CGDManufacturer::GetValidCar(int carClass, int level) {
    CGDCar* candidate = nullptr;
    if (carClass == -1) {
        // Init unlocks every car, templates or not; a car without a template cannot be
        // raced, so the walk starts at the first car that has one.
        for (int i = 0; i < m_iNumCars && !candidate; ++i) {
            if (m_aoCars[i].GetFirstTemplate()) candidate = &m_aoCars[i];
        }
        if (!candidate) return nullptr;
        for (int i = 0; i < m_iNumCars; ++i) {
            CGDCar& car = m_aoCars[i];
            // The template test must stand before the level and class tests, as ClassOf
            // dereferences the first template.
            if (!car.m_bUnlocked || !car.GetFirstTemplate() || !HasLevel(car, level)) continue;
            // The class of the candidate never falls, and a draw is made only for a car that
            // qualifies. With classes 1, 0 and 2 the walk starts at class 1, passes over class 0
            // and moves to class 2 on about half of the draws.
            if (ClassOf(car) >= ClassOf(*candidate) && std::rand() % 2 != 0) candidate = &car;
        }
        return candidate;
    }
    for (int i = 0; i < m_iNumCars; ++i) {
        CGDCar& car = m_aoCars[i];
        if (!car.m_bUnlocked || !car.GetFirstTemplate() || ClassOf(car) != carClass || !HasLevel(car, level)) continue;
        // The first match is taken without a draw, so a matching car is never lost to chance.
        // Later ones replace it about half the time, which favours the end of the list: three
        // matches have chances of about 1/4, 1/4 and 1/2.
        if (!candidate || std::rand() % 2 != 0) candidate = &car;
    }
    return candidate;
}
