// One AI guidance sample. A track's samples form one array, read from its ".buf" file by
// the AI manager; every link between samples points into that array. Successors and
// predecessors are stored compactly: a sample pointer when there is exactly one, an owned
// array of 16-bit sample indices when there are two or more, nothing when there is none.
#pragma once
#include <cstdint>

#include "Core/GVector3.h"

class CQW_HermiteCurveGraphNode;

class CQW_SplineInfo {
public:
    // Position 0; tangent (0, 0, 1); up (0, 1, 0); side (1, 0, 0); no links; check point
    // 255; no speeds, ownership 1.
    CQW_SplineInfo();
    // Frees the speeds (ownership 0 or 1) and the index arrays of two or more links;
    // memory inside a loaded archive image is left alone.
    ~CQW_SplineInfo();
    CQW_SplineInfo(const CQW_SplineInfo&) = delete;
    CQW_SplineInfo& operator=(const CQW_SplineInfo&) = delete;

    int GetNumNext() const { return m_ucNumNext; }
    int GetNumPrev() const { return m_ucNumPrev; }
    // Successor (predecessor) i; samples is the array's first element, which the index
    // form needs. Null when i is out of range, or for the index form without samples.
    CQW_SplineInfo* GetNext(int i, CQW_SplineInfo* samples) const;
    CQW_SplineInfo* GetPrev(int i, CQW_SplineInfo* samples) const;
    // Sets the links to the samples at these indices of the array (at most 255 links,
    // indices 0 to 65535): false, changing nothing, otherwise or when memory is short.
    bool SetNext(const int* indices, int count, CQW_SplineInfo* samples);
    bool SetPrev(const int* indices, int count, CQW_SplineInfo* samples);

    // A zeroed speed array of count entries that this sample owns (ownership 1); null
    // when memory is short. An earlier owned array is freed.
    float* AllocateSpeeds(int count);

    NOX::GVector3 m_vPosition;
    NOX::GVector3 m_vTangent;  // unit, the direction of travel
    CQW_SplineInfo* m_poLink;  // a further sample the sample file names by index
    NOX::GVector3 m_vUp;       // unit track normal
    NOX::GVector3 m_vSide;     // unit lateral direction
    float m_fFileValue1;       // carried from the sample file for the AI
    float m_fDistance;         // along the lap, decreasing in the direction of travel
    float m_fInvRadius;        // curvature of the guide line
    float m_fFileValue2;       // carried from the sample file for the AI
    float m_fHalfWidthSide;      // free width from the guide line towards +side
    float m_fHalfWidthOpposite;  // free width towards -side
    // The guidance graph's branch the sample lies on (null without a graph).
    CQW_HermiteCurveGraphNode* m_poNodeA;
    CQW_HermiteCurveGraphNode* m_poNodeB;
    unsigned char m_ucCheckPoint;
    float* m_pfSpeeds;          // target speed of each car at this sample
    int32_t m_iSpeedOwnership;  // the array is freed with the sample when 0 or 1
    int32_t m_iSpeedFlags;      // 1: the next sample is faster; 2: speed peak; 4: speed trough
    int32_t m_iStepsToNextExtremum;
    int32_t m_iStepsFromPrevExtremum;
    CQW_SplineInfo* m_poNextExtremum;
    CQW_SplineInfo* m_poPrevExtremum;
    unsigned char m_ucFileByte;
    float m_fFileValue3;

private:
    union ULinks {
        CQW_SplineInfo* one;
        unsigned short* indices;
    };

    static CQW_SplineInfo* Get(const ULinks& links, int count, int i, CQW_SplineInfo* samples);
    static bool Set(ULinks& links, unsigned char& count, const int* indices, int n, CQW_SplineInfo* samples);
    static void Free(ULinks& links, unsigned char& count);

    ULinks m_uNext;
    unsigned char m_ucNumNext;
    ULinks m_uPrev;
    unsigned char m_ucNumPrev;
};
