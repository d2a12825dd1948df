// The rpm gauge's speed ("TXT_Speed") in the unit of the game options, with the unit's
// picture ("IMG_kmh" or "IMG_mph") shown and the other hidden. The text is rewritten
// only when the whole number shown changes.
#pragma once
#include <cstdint>

#include "GenericLib/QWChar.h"
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"
#include "Main/Overlay/CQW_ZOGO_GaugeBack.h"

class CQW_BaseVehicle;
class CQW_ZView;

class CQW_ZOGO_SpeedDisplay {
public:
    static constexpr float kMsToKmh = 3.6f;
    static constexpr float kMsToMph = 2.2374146f;
    static constexpr int kBufferSize = 12;

    CQW_ZOGO_SpeedDisplay();

    void SetVehicle(CQW_BaseVehicle* vehicle) { m_poVehicle = vehicle; }
    void SetGauge(CQW_ZView* gauge) { m_poGauge = gauge; }
    void SetKmh(bool kmh) { m_bKmh = kmh; }
    // "TXT_Speed" (text mode 1 with the digits' glyphs).
    bool RegisterText(CQW_ZCallbackObj* obj);
    // "IMG_kmh", then "IMG_mph".
    bool RegisterUnits(CQW_ZCallbackObj* obj);
    void Frame(float dt);

    const QWchar* GetBuffer() const { return m_awBuffer; }
    const CDUX_ZOText& GetText() const { return m_oText; }

private:
    CQW_BaseVehicle* m_poVehicle;
    CQW_ZView* m_poGauge;
    bool m_bKmh;
    uint32_t m_uiLast;
    bool m_bShown;  // a value has been written
    QWchar m_awBuffer[kBufferSize];
    CDUX_ZOText m_oText;
    CQW_ZOGO_ImageKmh m_oKmh;
    CQW_ZOGO_ImageMph m_oMph;
};
