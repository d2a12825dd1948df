// The base every manager of the vehicle manager derives from (virtually): the race's
// cars as the vehicle manager shares them when it sets the race's vehicles up.
#pragma once
#include <cstdint>

class CQW_BaseVehicle;

class CQW_GenericManager {
public:
    CQW_GenericManager() : m_iNumVehicles(0), m_iNumTotalVehicles(0), m_pVehicles(nullptr) {}
    virtual ~CQW_GenericManager() {}

    // racing: the cars that race (and are ranked); total: those plus the ghost car when
    // one runs; vehicles: the entities, owned by the vehicle manager.
    void SetVehicles(int racing, int total, CQW_BaseVehicle* vehicles) {
        m_iNumVehicles = racing;
        m_iNumTotalVehicles = total;
        m_pVehicles = vehicles;
    }
    int GetNumVehicles() const { return m_iNumVehicles; }
    int GetNumTotalVehicles() const { return m_iNumTotalVehicles; }
    CQW_BaseVehicle* GetVehicles() const { return m_pVehicles; }

protected:
    int32_t m_iNumVehicles;
    int32_t m_iNumTotalVehicles;
    CQW_BaseVehicle* m_pVehicles;
};
