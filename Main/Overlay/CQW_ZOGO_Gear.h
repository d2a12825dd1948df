// The rpm gauge's gear ("TXT_gear"): "R" in reverse, "N" in neutral, the gear's number
// otherwise. Rewritten only when the gear changes, so a race that starts in neutral
// shows the movie's own text until the first change.
#pragma once
#include <cstdint>

#include "GenericLib/QWChar.h"
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"

class CQW_BaseVehicle;

class CQW_ZOGO_Gear {
public:
    static constexpr int kBufferSize = 8;

    CQW_ZOGO_Gear();

    void SetVehicle(CQW_BaseVehicle* vehicle) { m_poVehicle = vehicle; }
    // "TXT_gear" (text mode 1 with the glyphs "0123456789NR").
    bool RegisterObj(CQW_ZCallbackObj* obj);
    void Frame(float dt);

    const QWchar* GetBuffer() const { return m_awBuffer; }
    const CDUX_ZOText& GetText() const { return m_oText; }

private:
    CQW_BaseVehicle* m_poVehicle;
    int32_t m_iLast;
    QWchar m_awBuffer[kBufferSize];
    CDUX_ZOText m_oText;
};
