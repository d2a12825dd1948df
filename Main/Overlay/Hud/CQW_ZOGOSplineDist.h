// The guide-line challenge's marker ("MOV_MAXDIST", marker "SHP_dist"): how far the car
// strays sideways from the track's guide spline, 8 m to 65 movie units, and the spline
// drawn in a colour between the challenge's OK and KO colours as the distance grows.
#pragma once
#include <cstdint>

#include "Core/GColor.h"
#include "Main/Overlay/CQW_ZOGOImage.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_GenericChallengeObject.h"
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"

class CQW_BaseVehicle;
class CQW_ZView;

class CQW_ZOGOSplineDist : public CQW_ZOGO_GenericChallengeObject {
public:
    static constexpr const char* kName = "MOV_MAXDIST";
    // Metres of lateral distance the marker shows across kUnits movie units.
    static constexpr float kMetres = 8.0f;
    static constexpr float kUnits = 65.0f;

    CQW_ZOGOSplineDist();

    void SetInfo(CQW_BaseVehicle* car, CQW_ZView*) { m_poCar = car; }
    using CQW_ZOGO_GenericChallengeObject::RegisterObj;
    // The own object (disabled when not in use, but shown in every case), then the
    // marker inside it. True when taken.
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name);
    void Frame(float dt) override;

    // The spline's colour at that lateral distance: OK below the OK threshold, KO beyond
    // the KO threshold, each channel in between in proportion. Equal thresholds leave
    // no proportion to take: a distance on them is OK.
    static NOX::GColor Colour(float distance, float okThreshold, float koThreshold, uint32_t ok, uint32_t ko);

    CQW_ZOGOImage& GetMarker() { return m_oMarker; }

private:
    CQW_BaseVehicle* m_poCar;
    CQW_ZOGOImage m_oMarker;
    bool m_bShown;
};
