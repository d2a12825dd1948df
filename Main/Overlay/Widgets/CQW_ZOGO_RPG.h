// The career values of the player's car on three bars inside "MOV_RPG": the car's
// condition, the driver's condition and the tiger (nitro) reserve, and "SHP_less_car",
// which keeps the condition lost in a heavy hit marked. Bars blink when their values
// jump; the head-up view's display mode decides which bars show. Every scale of 0 leaves
// its bar empty.
#pragma once
#include <cstdint>

#include "GenericLib/IObject.h"
#include "Main/Overlay/CQW_ZOGOImage.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_SpecialBar.h"
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"
#include "QuibPlayer/Views/CQW_ZFrameInterface.h"

class CQW_BaseVehicle;
class CQW_ZView;

class CQW_ZOGO_RPG : public CQW_ZFrameInterface, public IObject {
public:
    static constexpr const char* kName = "MOV_RPG";
    enum EBar { eBar_Car = 0, eBar_Driver, eBar_Tiger, kBars };
    // A drop of this share of the car bar's scale or more stays marked.
    static constexpr float kHeavyHit = 0.05f;
    static constexpr int kRiseToggles = 11;
    static constexpr int kFallToggles = 3;

    CQW_ZOGO_RPG();
    ~CQW_ZOGO_RPG() override;

    // The car's values loaded; the widget active.
    void SetInfo(CQW_BaseVehicle* vehicle, CQW_ZView* view);
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name);
    void Frame(float dt) override;
    void SetMode(int mode) { m_eMode = mode; }
    int GetMode() const { return m_eMode; }

    CQW_ZOGO_SpecialBar& GetBar(int bar) { return m_aoBars[bar]; }
    CQW_ZOGOImage& GetLessCar() { return m_oLessCar; }
    int GetCarScale() const { return m_iCarScale; }
    int GetCareerMaxDriverCondition() const { return m_iCareerMaxDriver; }
    // The career's full driver condition: the cap of its driver-condition rule (0
    // without a career).
    static float CareerMaxDriverCondition();

private:
    void ApplyMode();
    void UpdateValues();
    // n / d for a bar, 0 when d is not above 0.
    static float Ratio(float n, float d) { return d > 0.0f ? n / d : 0.0f; }
    static float Min1(float f) { return f < 1.0f ? f : 1.0f; }
    static void SetScaleX(CQW_ZOGOImage& picture, float x);

    CQW_ZOGO_SpecialBar m_aoBars[kBars];
    CQW_ZOGOImage m_oLessCar;
    int32_t m_iCareerMaxDriver;
    int32_t m_iDriverMax;
    int32_t m_iDriver;
    int32_t m_iDriverShown;
    int32_t m_iCarScale;
    int32_t m_iCar;
    int32_t m_iCarShown;
    int32_t m_iNitroCapacity;
    int32_t m_iNitro;
    int32_t m_iNitroShown;
    CQW_BaseVehicle* m_poVehicle;
    bool m_bActive;
    int32_t m_eMode;
};
