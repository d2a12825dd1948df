// The speed-trap challenge's bar ("MOV_CHECKSPEED"): the car's speed against the
// challenge's speed cap ("SHP_barra"), a mark at the speed the next check point asks for
// ("SHP_limit"), that speed ("TXT_limit") and the distance to the check point
// ("TXT_dist"), in the units the options choose ("TXT_sppedunit", "TXT_unit": km/h and
// metres, or mph and yards, from "MEASURE_UNITS" of the movie's dictionary). The bar goes
// once the car has passed every check point of a challenge they end.
#pragma once
#include "GenericLib/QWChar.h"
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "Main/Overlay/CQW_ZOGOImage.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_GenericChallengeObject.h"
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"

class CQW_BaseVehicle;
class CQW_ZTextDictionary;
class CQW_ZView;

class CQW_ZOGOCheckSpeedBar : public CQW_ZOGO_GenericChallengeObject {
public:
    static constexpr const char* kName = "MOV_CHECKSPEED";
    static constexpr const char* kUnitsKey = "MEASURE_UNITS";
    // Rows of kUnitsKey.
    static constexpr int kRowKmh = 0, kRowMph = 1, kRowMetres = 8, kRowYards = 9;
    static constexpr float kMsToKmh = 3.6f;
    static constexpr float kMsToMph = 2.2374146f;
    static constexpr float kMetresPerYard = 0.9144f;
    // The results' end code of a car that has passed every check point that ends the race.
    static constexpr int kEndCheckPoints = 12;
    static constexpr int kBufferSize = 16;
    enum EText { eText_SpeedUnit = 0, eText_DistUnit, eText_Dist, eText_Speed, kTexts };

    CQW_ZOGOCheckSpeedBar();
    ~CQW_ZOGOCheckSpeedBar();

    // The car, the units of the options and the cap (m/s) in the display unit.
    void SetInfo(CQW_BaseVehicle* car, CQW_ZView* view, float speedCap);
    using CQW_ZOGO_GenericChallengeObject::RegisterObj;
    // The own object (hidden and disabled when not in use), then inside it the bar, the
    // limit mark and the four texts. True when taken.
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name);
    void Frame(float dt) override;

    bool IsMetric() const { return m_bMetric; }
    float GetSpeedCap() const { return m_fSpeedCap; }
    CQW_ZOGOImage& GetBar() { return m_oBar; }
    CQW_ZOGOImage& GetLimit() { return m_oLimit; }
    const QWchar* GetBuffer(int text) const { return m_awTexts[text]; }
    CDUX_ZOText& GetText(int text) { return m_aoTexts[text]; }

private:
    void Show(bool show);
    // The buffer of that text shown in its object, marked changed.
    void Refresh(int text);

    CQW_BaseVehicle* m_poCar;
    bool m_bActive;
    CQW_ZOGOImage m_oBar;
    CQW_ZOGOImage m_oLimit;
    bool m_bMetric;
    CQW_ZTextDictionary* m_poDictionary;
    QWchar m_awTexts[kTexts][kBufferSize];
    CDUX_ZOText m_aoTexts[kTexts];
    float m_fSpeedCap;
};
