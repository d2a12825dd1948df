// A lamp of the rpm gauge: an "on" and an "off" picture, one shown at a time. The base
// changes nothing; the ABS lamp follows the car's ABS-intervening flag and the
// traction-control lamp its traction-control flag, both "off" without a car.
#pragma once
#include "Main/Overlay/CQW_ZOGOImage.h"

class CQW_BaseVehicle;
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"

class CQW_ZOGOIndicatorLight {
public:
    CQW_ZOGOIndicatorLight(const char* on, const char* off);
    virtual ~CQW_ZOGOIndicatorLight() = default;

    virtual void Frame(float) {}
    void SetVehicle(CQW_BaseVehicle* vehicle) { m_poVehicle = vehicle; }
    // Binds the "on" picture, else the "off" one, when the name is theirs.
    bool RegisterObj(CQW_ZCallbackObj* obj);

    const CQW_ZOGOImage& GetOn() const { return m_oOn; }
    const CQW_ZOGOImage& GetOff() const { return m_oOff; }

protected:
    // The "on" picture shown and the "off" one hidden when lit, the reverse otherwise.
    void Show(bool lit);

    CQW_BaseVehicle* m_poVehicle;
    CQW_ZOGOImage m_oOn;
    CQW_ZOGOImage m_oOff;
};

class CQW_ZOGOAbsLight : public CQW_ZOGOIndicatorLight {
public:
    CQW_ZOGOAbsLight() : CQW_ZOGOIndicatorLight("IMG_abs_on", "IMG_abs_off") {}
    void Frame(float dt) override;
};

class CQW_ZOGOTcsLight : public CQW_ZOGOIndicatorLight {
public:
    CQW_ZOGOTcsLight() : CQW_ZOGOIndicatorLight("IMG_tcs_on", "IMG_tcs_off") {}
    void Frame(float dt) override;
};
