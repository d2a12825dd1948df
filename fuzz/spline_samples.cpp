// Spline sample files (".buf") of any bytes, loaded by the AI manager as a race loads them,
// then the speed profile and the speed extrema computed over what was accepted: a refused
// file leaves no samples; an accepted one links only samples of its own array, and every
// walk over it ends.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "CurveLib/CQW_SaveSplineInfoMgr.h"
#include "CurveLib/CQW_SpeedInfo.h"
#include "CurveLib/CQW_SplineInfo.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "fuzz/FuzzRamDrive.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

bool Inside(const CQW_SplineInfo* s, const CQW_SplineInfo* first, int count) {
    return s >= first && s < first + count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 17)) return 0;
    FuzzRamDrive::Install("Data\\Track\\Track.buf", data, size);
    {
        // The reader alone: never more records than the file holds.
        CQW_SaveSplineInfoMgr reader;
        if (reader.Initialize("Data\\Track\\Track.buf", true) && reader.InitLoadSingleElement()) {
            CQW_SaveSplineInfo record;
            size_t read = 0;
            while (reader.LoadSingleElement(&record)) ++read;
            Require(read * static_cast<size_t>(reader.GetRecordSize()) <= size);
            reader.CloseLoadSingleElement();
        }
    }
    CQW_AIManager manager;
    const int loaded = manager.LoadSplineSamples("Data\\Track\\Track.spl");
    CQW_SplineInfo* samples = manager.GetSplineInfo();
    const int count = manager.GetNumSplineInfo();
    Require(loaded ? samples && count > 0 : !samples && count == 0);
    if (!loaded) return 0;
    for (int i = 0; i < count; ++i) {
        const CQW_SplineInfo& s = samples[i];
        Require(!s.m_poLink || Inside(s.m_poLink, samples, count));
        for (int k = 0; k < s.GetNumNext(); ++k) Require(Inside(s.GetNext(k, samples), samples, count));
        for (int k = 0; k < s.GetNumPrev(); ++k) Require(Inside(s.GetPrev(k, samples), samples, count));
        Require(s.m_pfSpeeds != nullptr);
    }
    CQW_CarInfo info{};
    info.fGrip = 1.0f;
    info.fMaxAcceleration = 9.81f;
    CQW_AIComponent ai;
    ai.SetVehicleIndex(0);
    ai.SetSamples(samples, count);
    ai.ComputeVel(&info);
    CQW_SpeedInfo::AnalyseSpline(samples, count, 0, nullptr, 1.0f);
    return 0;
}
