// Writes spline sample files (".buf", docs/formats/spline-samples.md) as
// CQW_SaveSplineInfoMgr reads them: tests, fuzz seeds and the sample disc's tracks.
#pragma once
#include <cstdint>
#include <vector>

#include "CurveLib/CQW_SaveSplineInfo.h"

class CQW_SplineSampleWriter {
public:
    // The whole file of version 2, 3 or 4 (empty for another version): header, then
    // the records (371 bytes each for version 2, 375 otherwise). extra is the version-4
    // header's value at offset 8.
    static std::vector<uint8_t> Build(int version, const std::vector<CQW_SaveSplineInfo>& records, int32_t extra = 3);
};
