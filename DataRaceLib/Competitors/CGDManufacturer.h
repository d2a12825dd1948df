// A computer-driven competitor of "data\manufacturers.dat" (a count, then one record per
// manufacturer) with its cars; also the base of the players. A filler is taken into a
// race only when places are left; the rotation flag says it has not raced yet in the
// current rotation of the arcade list (CGDRXComposedEvent).
#pragma once
#include "DataRaceLib/Cars/CGDCar.h"
#include "DataRaceLib/Competitors/CGDCompetitor.h"

class CGDManufacturer : public CGDCompetitor {
public:
    static const char* const kFileName;
    // A record asking for more cars gets this many (a damaged count must not ask for
    // gigabytes).
    static constexpr int kMaxCars = 64;

    CGDManufacturer() = default;
    ~CGDManufacturer() override;

    // Reads one record ("iFill", "iManuNameRow" ignored, "iNumCars") and makes that many
    // cars without templates. False when the record could not be read whole; the cars of
    // the count read are made all the same.
    bool Load(CRWStruct* reader, int handle) override;
    // Every car initialised (unlocked, its level and template); no current car.
    void Init() override;
    // A car for a race: with class -1 the last of a random walk over the unlocked cars
    // (of the level, unless -1) whose class is at least the candidate's, starting at the
    // first car; with a class, a random walk over the unlocked cars of that class (and
    // level). Cars without templates are never chosen, and without any car left the
    // answer is null.
    CGDCar* GetValidCar(int carClass, int level) override;
    void SetCurrentCar(CGDCar* car) { m_poCurrentCar = car; }
    CGDCar* GetCurrentCar() const { return m_poCurrentCar; }
    int GetNumCars() const { return m_iNumCars; }
    CGDCar* GetCar(int index) const { return index >= 0 && index < m_iNumCars ? &m_aoCars[index] : nullptr; }

    // Reads the manufacturers' file (the count, then the records) into the array, at most
    // capacity of them and only those read whole; each is loaded, then initialised.
    // Answers how many were read (0 when the file cannot be opened).
    static int ReadFile(CGDManufacturer* manufacturers, int capacity);

    // Replaces the cars by count new ones without templates; false without memory.
    bool MakeCars(int count);

    int32_t m_iNumCars = 0;
    CGDCar* m_aoCars = nullptr;
    CGDCar* m_poCurrentCar = nullptr;
    bool m_bFill = false;
    bool m_bInRotation = true;
};
