// Guidance sample nets built in code for the follower tests.
#pragma once
#include <vector>

#include "Core/NoxNew.h"
#include "CurveLib/CQW_SplineInfo.h"

namespace CurveTest {

// Builds a net of samples in two stages: Link, Chain and Line gather successor and predecessor
// indices in vectors, and Apply then hands both lists to the samples. Links added after Apply
// reach the samples only through another Apply. Indices aren't range-checked, so callers keep them
// within 0..count-1.
class SampleNet {
public:
    explicit SampleNet(int count) : m_iCount(count), m_aNext(count), m_aPrev(count) {
        samples = NOX::NoxNewA<CQW_SplineInfo>(static_cast<unsigned long>(count), __FILE__, __LINE__, __func__, 16);
    }
    ~SampleNet() { NOX::NOX_SAFE_DELETE_A(samples); }
    SampleNet(const SampleNet&) = delete;
    SampleNet& operator=(const SampleNet&) = delete;

    void Place(int i, const NOX::GVector3& position) { samples[i].m_vPosition = position; }
    void Link(int from, int to) {
        m_aNext[from].push_back(to);
        m_aPrev[to].push_back(from);
    }
    // from -> from + 1 -> ... -> to
    void Chain(int from, int to) {
        // With from equal to to this adds no link, so a one-sample Line is placed but not chained.
        for (int i = from; i < to; ++i) Link(i, i + 1);
    }
    // Samples first..last placed from `start` in steps of `step`, chained.
    void Line(int first, int last, const NOX::GVector3& start, const NOX::GVector3& step) {
        for (int i = first; i <= last; ++i) Place(i, start + step * float(i - first));
        Chain(first, last);
    }
    // Stores the links in the samples.
    void Apply() {
        for (int i = 0; i < m_iCount; ++i) {
            samples[i].SetNext(m_aNext[i].data(), static_cast<int>(m_aNext[i].size()), samples);
            samples[i].SetPrev(m_aPrev[i].data(), static_cast<int>(m_aPrev[i].size()), samples);
        }
    }
    int Count() const { return m_iCount; }
    // Null gives -1; any other pointer must lie in this net's array for the subtraction to be
    // valid.
    int IndexOf(const CQW_SplineInfo* sample) const { return sample ? static_cast<int>(sample - samples) : -1; }

    CQW_SplineInfo* samples;

private:
    int m_iCount;
    std::vector<std::vector<int>> m_aNext;
    std::vector<std::vector<int>> m_aPrev;
};

}  // namespace CurveTest
