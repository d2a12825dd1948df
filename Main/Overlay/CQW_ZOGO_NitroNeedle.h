// The rpm gauge's nitro needle ("IMG_nitro"): the rpm needle's turning, over the car's
// nitro reserve from empty to its tank, placed where the car's "Nitro" values say.
#pragma once
#include "Main/Overlay/CQW_ZOGO_Needle.h"

class CQW_ZOGO_NitroNeedle : public CQW_ZOGO_Needle {
public:
    CQW_ZOGO_NitroNeedle() : CQW_ZOGO_Needle("IMG_nitro") {}

    // Scale 0 to the car's tank (kept without a vehicle); placement and angles from the
    // selected race's car.
    void SetInfo(CQW_BaseVehicle* vehicle) override;

protected:
    float Value() const override;
};
