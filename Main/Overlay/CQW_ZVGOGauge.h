// The rev counter beside a head-up view: the movie "menu\rpm_gauge_[mp_]<code>.vxf" of
// the player's car, drawn under every other race movie, without input. It turns the rpm
// and nitro needles, fills the digital rpm bar, writes the speed and the gear, and
// lights the ABS and traction-control lamps. A head-up view opens it with Load, toggles
// its visible flag with its group and unloads it by its handle.
#pragma once
#include <cstdint>

#include "Main/Overlay/CQW_ZOGOIndicatorLight.h"
#include "Main/Overlay/CQW_ZOGO_GaugeBack.h"
#include "Main/Overlay/CQW_ZOGO_Gear.h"
#include "Main/Overlay/CQW_ZOGO_Needle.h"
#include "Main/Overlay/CQW_ZOGO_NitroNeedle.h"
#include "Main/Overlay/CQW_ZOGO_SpeedDisplay.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_ClippedImage.h"
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"
#include "QuibPlayer/Views/CQW_ZView.h"

class CQW_BaseVehicle;

class CQW_ZVGOGauge : public CQW_ZView {
public:
    // The movies' names begin so (any letter case), then "mp_" in a two-player race.
    static constexpr const char* kPrefix = "menu\\";

    // Text mode 2 for the movie's texts, no navigation, no pad, no transition: the
    // gauge takes no input; layer 0, under every other race movie.
    explicit CQW_ZVGOGauge(CQW_ZFlashFile* file);
    ~CQW_ZVGOGauge() override;

    // Opens the gauge movie of the selected race's car and binds it to the vehicle: the
    // new view, or null when no such movie opens (the head-up views go on without one).
    static CQW_ZVGOGauge* Load(CQW_BaseVehicle* vehicle);

    void Frame(float dt) override;
    bool PreDraw(float dt) override;
    void PostDraw(float) override {}
    void RegisterObj(CQW_ZPlacedObj* obj) override;
    // Offers the object to the widgets in the gauge's order; the first that takes it
    // ends the search.
    virtual void RegisterObj(CQW_ZCallbackObj* obj, const char* name);

    void SetVisible(bool visible) { m_bVisible = visible; }
    bool IsVisible() const { return m_bVisible; }
    uint32_t GetHandle() const { return m_uiHandle; }
    CQW_BaseVehicle* GetVehicle() const { return m_poVehicle; }

    const CQW_ZOGOAbsLight& GetAbsLight() const { return m_oAbs; }
    const CQW_ZOGOTcsLight& GetTcsLight() const { return m_oTcs; }
    const CQW_ZOGO_Needle& GetNeedle() const { return m_oNeedle; }
    const CQW_ZOGO_NitroNeedle& GetNitroNeedle() const { return m_oNitro; }
    const CQW_ZOGO_SpeedDisplay& GetSpeed() const { return m_oSpeed; }
    const CQW_ZOGO_Gear& GetGear() const { return m_oGear; }
    const CQW_ZOGO_ClippedImage& GetBar() const { return m_oBar; }
    const CQW_ZOGO_GaugeBack& GetBack() const { return m_oBack; }

private:
    CQW_ZOGOAbsLight m_oAbs;
    CQW_ZOGOTcsLight m_oTcs;
    CQW_ZOGO_GaugeBack m_oBack;
    CQW_ZOGO_Needle m_oNeedle;
    CQW_ZOGO_NitroNeedle m_oNitro;
    CQW_ZOGO_SpeedDisplay m_oSpeed;
    CQW_ZOGO_Gear m_oGear;
    bool m_bNeedlesSetUp;
    CQW_BaseVehicle* m_poVehicle;
    CQW_ZOGO_ClippedImage m_oBar;
    uint32_t m_uiHandle;
    bool m_bVisible;
};
