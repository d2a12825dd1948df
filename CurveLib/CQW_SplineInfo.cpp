/*
 * Manages the links of a guidance sample and its speed array. Each link set is a union told apart
 * only by its count: one link is a direct pointer, two or more are an owned index array that is
 * resolved against the sample array the caller passes in. Set, Get and Free must therefore agree
 * on the count, which changes together with the union.
 */
#include "CurveLib/CQW_SplineInfo.h"

#include <cstring>

#include "Core/NoxNew.h"

CQW_SplineInfo::CQW_SplineInfo()
    : m_vPosition(0.0f, 0.0f, 0.0f),
      m_vTangent(0.0f, 0.0f, 1.0f),
      m_poLink(nullptr),
      m_vUp(0.0f, 1.0f, 0.0f),
      m_vSide(1.0f, 0.0f, 0.0f),
      m_fFileValue1(0.0f),
      m_fDistance(0.0f),
      m_fInvRadius(0.0f),
      m_fFileValue2(0.0f),
      m_fHalfWidthSide(0.0f),
      m_fHalfWidthOpposite(0.0f),
      m_poNodeA(nullptr),
      m_poNodeB(nullptr),
      m_ucCheckPoint(255),
      m_pfSpeeds(nullptr),
      m_iSpeedOwnership(1),
      m_iSpeedFlags(0),
      m_iStepsToNextExtremum(0),
      m_iStepsFromPrevExtremum(0),
      m_poNextExtremum(nullptr),
      m_poPrevExtremum(nullptr),
      m_ucFileByte(0),
      m_fFileValue3(0.0f),
      m_ucNumNext(0),
      m_ucNumPrev(0) {
    m_uNext.one = nullptr;
    m_uPrev.one = nullptr;
}

CQW_SplineInfo::~CQW_SplineInfo() {
    if (m_iSpeedOwnership == 0 || m_iSpeedOwnership == 1) NOX::NOX_SAFE_DELETE_A(m_pfSpeeds);
    Free(m_uNext, m_ucNumNext);
    Free(m_uPrev, m_ucNumPrev);
}

CQW_SplineInfo* CQW_SplineInfo::Get(const ULinks& links, int count, int i, CQW_SplineInfo* samples) {
    if (i < 0 || i >= count) return nullptr;
    // The pointer form needs no base, so samples may be null here. With two or more links, a
    // stored index of 7 gives samples + 7.
    if (count == 1) return links.one;
    return samples ? samples + links.indices[i] : nullptr;
}

void CQW_SplineInfo::Free(ULinks& links, unsigned char& count) {
    // With one link the union points to a sample in the shared array, which must not be deleted;
    // only the index array is owned. Clearing the count afterwards makes a second call harmless.
    if (count >= 2) NOX::NOX_SAFE_DELETE_A(links.indices);
    links.one = nullptr;
    count = 0;
}

// All checks and the allocation come before the old links are freed, so a failure leaves them
// intact. An n of 0 is valid even with null arguments and just clears the links.
bool CQW_SplineInfo::Set(ULinks& links, unsigned char& count, const int* indices, int n, CQW_SplineInfo* samples) {
    if (n < 0 || n > 255 || (n > 0 && (!indices || !samples))) return false;
    for (int i = 0; i < n; ++i) {
        // The limit is what an unsigned short holds; it applies to a single link too, although
        // that is stored as a pointer.
        if (indices[i] < 0 || indices[i] > 0xFFFF) return false;
    }
    unsigned short* array = nullptr;
    if (n >= 2) {
        array = NOX::NoxNewA<unsigned short>(static_cast<unsigned long>(n), __FILE__, __LINE__, __func__, 16);
        if (!array) return false;
        for (int i = 0; i < n; ++i) array[i] = static_cast<unsigned short>(indices[i]);
    }
    Free(links, count);
    if (n == 1) links.one = samples + indices[0];
    if (n >= 2) links.indices = array;
    count = static_cast<unsigned char>(n);
    return true;
}

CQW_SplineInfo* CQW_SplineInfo::GetNext(int i, CQW_SplineInfo* samples) const {
    return Get(m_uNext, m_ucNumNext, i, samples);
}

CQW_SplineInfo* CQW_SplineInfo::GetPrev(int i, CQW_SplineInfo* samples) const {
    return Get(m_uPrev, m_ucNumPrev, i, samples);
}

bool CQW_SplineInfo::SetNext(const int* indices, int count, CQW_SplineInfo* samples) {
    return Set(m_uNext, m_ucNumNext, indices, count, samples);
}

bool CQW_SplineInfo::SetPrev(const int* indices, int count, CQW_SplineInfo* samples) {
    return Set(m_uPrev, m_ucNumPrev, indices, count, samples);
}

float* CQW_SplineInfo::AllocateSpeeds(int count) {
    // The old ownership value decides whether the old array is freed, so this must run before
    // ownership becomes 1 below. A count of 0 or less still drops the old array.
    if (m_iSpeedOwnership == 0 || m_iSpeedOwnership == 1) NOX::NOX_SAFE_DELETE_A(m_pfSpeeds);
    m_pfSpeeds = nullptr;
    if (count <= 0) return nullptr;
    m_pfSpeeds = NOX::NoxNewA<float>(static_cast<unsigned long>(count), __FILE__, __LINE__, __func__, 16);
    if (m_pfSpeeds) std::memset(m_pfSpeeds, 0, static_cast<size_t>(count) * sizeof(float));
    m_iSpeedOwnership = 1;
    return m_pfSpeeds;
}
