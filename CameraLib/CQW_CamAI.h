// Where the filmed car is on the track's guidance samples: what the TV cameras need to
// know which camera covers the car.
#pragma once

class CQW_SplineInfo;

struct CQW_CamAI {
    CQW_SplineInfo* poPrevSpline = nullptr;
    CQW_SplineInfo* poCurrSpline = nullptr;
    float fSplineTime = 0.0f;
};
