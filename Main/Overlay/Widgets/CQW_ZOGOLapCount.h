// The lap counter ("MOV_LAP"): the lap in progress ("TXT_LAP", rewritten only when it
// changes) and the race's lap count ("TXT_TOTALLAP", written once).
#pragma once
#include <cstdint>

#include "GenericLib/QWChar.h"
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"
#include "QuibPlayer/Views/CQW_ZFrameInterface.h"

class CDUX_ZOMultiText;
class CQW_BaseVehicle;
class CQW_ZView;
struct SCompetitorRaceData;

class CQW_ZOGOLapCount : public CQW_ZFrameInterface {
public:
    static constexpr const char* kName = "MOV_LAP";
    enum { eField_Lap = 0, eField_TotalLaps, kNumFields };
    static constexpr int kBufferSize = 12;

    CQW_ZOGOLapCount();
    ~CQW_ZOGOLapCount();

    // The car, its timing record, the two fields and the race's lap count.
    void SetInfo(CQW_BaseVehicle* car, CQW_ZView* view);
    using CQW_ZFrameInterface::RegisterObj;
    // "MOV_LAP" binds the widget; anything else goes to the fields.
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name);
    void Frame(float dt) override;

    const QWchar* GetBuffer(int field) const { return m_awBuffers[field]; }
    CDUX_ZOMultiText* GetMultiText() const { return m_poMultiText; }

private:
    CDUX_ZOMultiText* m_poMultiText;
    int32_t m_iLastLap;
    QWchar m_awBuffers[kNumFields][kBufferSize];
    CQW_BaseVehicle* m_poCar;
    SCompetitorRaceData* m_poTimes;
};
