// The overlay's time display: four text fields (minutes, seconds, hundredths, sign)
// that are direct children of the widget's movie object, bound to one car and its
// timing record. The concrete lap, best-lap, split, ghost and clock widgets decide what
// to show; the position widget uses the base itself for the gaps to its neighbours.
// Every text is written into the widget's own small buffers, so framing allocates
// nothing.
#pragma once
#include <cstdint>

#include "GenericLib/QWChar.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_GenericChallengeObject.h"
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"

class CAbsRace;
class CDUX_ZOMultiText;
class CQW_BaseVehicle;
class CQW_ZView;
struct CAbsVehicleData;
struct SCompetitorRaceData;

class CQW_ZOGOTime : public CQW_ZOGO_GenericChallengeObject {
public:
    enum EState { eState_Live = 1, eState_Hold = 2, eState_Parked = 3 };
    enum EField { eField_Minutes = 0, eField_Seconds, eField_Hundredths, eField_Sign, kNumFields };
    // Timing points: the two splits and the line.
    enum EPoint { ePoint_Split0 = 0, ePoint_Split1 = 1, ePoint_Line = 2 };
    static constexpr float kHoldTime = 4.0f;
    // A time at or above this is none yet.
    static constexpr float kNoTime = 999999.0f;
    // Three characters and the terminator.
    static constexpr int kBufferSize = 4;
    static constexpr const char* kFieldNames[kNumFields] = {"TXT_MINUTES", "TXT_SECOND", "TXT_MILLISECOND",
                                                            "TXT_piu_meno"};

    explicit CQW_ZOGOTime(const char* name = "", bool visibleAtBind = false);
    // Out of the race's listeners (the IObject base), the fields' interfaces released.
    ~CQW_ZOGOTime() override;

    // The car, the four fields (showing the empty buffers), the car's timing record from
    // the running race and, for the listening widgets, the widget among the race's
    // listeners.
    virtual void SetInfo(CQW_BaseVehicle* car, CQW_ZView* view);
    using CQW_ZOGO_GenericChallengeObject::RegisterObj;
    // The widget's own object (disabled and hidden when not visible at bind), or a field
    // below it once the widget is bound.
    virtual bool RegisterObj(CQW_ZCallbackObj* obj, const char* name);

    // Minutes, seconds and hundredths of t, as absolute values; the sign ("+" or "-")
    // only when asked, else one space. At 100 minutes or more either way the fields
    // stop at 99, 59 and 999.
    void SetTime(float t, bool sign);
    // "--" three times and one space.
    void SetNoTime();

    const QWchar* GetBuffer(int field) const { return m_awBuffers[field]; }
    int GetState() const { return m_iState; }
    float GetHoldTimer() const { return m_fHoldTimer; }
    CDUX_ZOMultiText* GetMultiText() const { return m_poMultiText; }
    CQW_BaseVehicle* GetCar() const { return m_poCar; }

protected:
    // Whether SetInfo puts the widget among the race's listeners.
    virtual bool Listens() const { return false; }
    // Whether a race event is a split (4) or lap (3) event of this widget's car from its
    // own race; point is then the split index, or ePoint_Line for a lap.
    bool Accepts(IObject* sender, int event, intptr_t data, int* point) const;
    // Every field's entry shows its buffer again, marked changed.
    void MarkFields();
    // Writes text (at most kBufferSize - 1 characters) into a field's buffer.
    void Write(int field, const QWchar* text);
    // value as "%d" from 10 up, "0%d" below.
    void WriteTwoDigits(int field, int value);
    static bool IsTime(float t) { return t < kNoTime; }

    float m_fHoldTimer;
    float m_fHeldTime;
    int32_t m_iState;
    CDUX_ZOMultiText* m_poMultiText;
    QWchar m_awBuffers[kNumFields][kBufferSize];
    CQW_BaseVehicle* m_poCar;
    SCompetitorRaceData* m_poTimes;
    CAbsVehicleData* m_poVData;
    CAbsRace* m_poRace;
};
