/*
 * Shapes a sound's gain and pitch from inputs that its owner sets between updates. Update checks
 * both inputs against their curves, interpolates, applies the weights and passes the results to
 * the sound; the setters only store values for it. The sound is borrowed, not owned, and nothing
 * is driven until SetSound and SetActive have both been called.
 */
#include "TonalLib/CQW_WaveForm.h"

#include "Core/GMath.h"

#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Sound.h"

namespace {

// Asked before stopping a sound, so that no stop is sent when audio did not start.
bool Failed() { return CQW_AudioManager::IsAudioStartupFailed(); }

}  // namespace

CQW_WaveForm::CQW_WaveForm(const char*)
    : m_iSampleIndex(-1),
      m_bLowFreqHold(false),
      m_bHighFreqHold(false),
      m_bLowGainHold(false),
      m_bHighGainHold(false),
      m_bInvertedFreqInput(false),
      m_bInvertedGainInput(false),
      m_aFreq(),
      m_aGain(),
      m_fOutputGain(0.0f),
      m_iOutputFrequency(kDefaultFrequency),
      m_iBaseFrequency(kDefaultFrequency),
      m_fGainInput(0.0f),
      m_fFreqInput(0.0f),
      m_fGainWeightInput(0.0f),
      m_fFreqWeightInput(0.0f),
      m_fGainWeight(0.0f),
      m_fFreqWeight(0.0f),
      m_fGainWeightAdjuster(0.0f),
      m_poSound(nullptr),
      m_bActive(false),
      m_fGainGlobalWeight(1.0f) {}

CQW_WaveForm::~CQW_WaveForm() { m_poSound = nullptr; }

void CQW_WaveForm::SetSound(CQW_Sound* sound, bool reset) {
    if (sound) {
        // A sound attached earlier is replaced without being stopped; pass null first to stop it.
        m_poSound = sound;
        m_iBaseFrequency = static_cast<int32_t>(sound->GetBaseFrequency());
        return;
    }
    if (m_poSound) {
        m_iBaseFrequency = static_cast<int32_t>(m_poSound->GetBaseFrequency());
        if (!Failed()) m_poSound->Stop();
        m_poSound = nullptr;
    }
    if (reset) m_iSampleIndex = -1;
}

void CQW_WaveForm::SetActive(bool active) {
    m_bActive = active;
    if (!active && m_poSound && !Failed()) m_poSound->Stop();
}

// Equal x values are allowed. A new curve has x = 0 everywhere, so checked points must be set from
// the last to the first: point 1 at x = 5 is refused while point 2 is still at 0.
bool CQW_WaveForm::SetPoint(SPoint (&curve)[kPoints], unsigned int index, float x, float y, bool noCheck, bool force) {
    if (noCheck) {
        // No index check is made on this path, so the caller must keep it below kPoints.
        curve[index].x = x;
        curve[index].y = y;
        return true;
    }
    if (index >= static_cast<unsigned int>(kPoints)) return false;
    bool ordered;
    if (index == 0) {
        ordered = x >= 0.0f && x <= curve[1].x;
    } else if (index == kPoints - 1) {
        ordered = x >= curve[kPoints - 2].x;
    } else {
        ordered = x >= curve[index - 1].x && x <= curve[index + 1].x;
    }
    if (!ordered && !force) return false;
    curve[index].x = x;
    curve[index].y = y;
    return true;
}

bool CQW_WaveForm::SetFreqPoint(unsigned int index, float x, float y, bool noCheck, bool force) {
    return SetPoint(m_aFreq, index, x, y, noCheck, force);
}

bool CQW_WaveForm::SetGainPoint(unsigned int index, float x, float y, bool noCheck, bool force) {
    return SetPoint(m_aGain, index, x, y, noCheck, force);
}

bool CQW_WaveForm::InRange(const SPoint (&curve)[kPoints], float input, bool lowHold, bool highHold) {
    const float low = curve[0].x;
    const float high = curve[kPoints - 1].x;
    // Both ends belong to the range, and each hold flag opens its own side without limit.
    return (low <= input && input <= high) || (lowHold && input <= low) || (highHold && input >= high);
}

int CQW_WaveForm::SegmentIndex(const SPoint (&curve)[kPoints], float input) {
    for (int i = 0; i < kPoints - 1; ++i) {
        // The half-open test skips segments of zero width, so Segment never divides by zero. An
        // input equal to the last x matches none, and Update handles it separately.
        if (curve[i].x <= input && input < curve[i + 1].x) return i;
    }
    return -1;
}

float CQW_WaveForm::Segment(const SPoint (&curve)[kPoints], float input) {
    const int i = SegmentIndex(curve, input);
    if (i < 0) return -1.0f;
    const SPoint& a = curve[i];
    const SPoint& b = curve[i + 1];
    // Between (10, 0.2) and (20, 0.6) an input of 15 gives 0.4.
    return a.y + (input - a.x) / (b.x - a.x) * (b.y - a.y);
}

void CQW_WaveForm::Update(unsigned int elapsedMs) {
    if (!m_poSound || !m_bActive) return;
    const float gi = m_fGainInput;
    const float fi = m_fFreqInput;
    // Both inputs must be in range; either one leaving stops the sound, and it starts again below
    // when both are back.
    if (!InRange(m_aGain, gi, m_bLowGainHold, m_bHighGainHold) ||
        !InRange(m_aFreq, fi, m_bLowFreqHold, m_bHighFreqHold)) {
        if (!Failed() && m_poSound->IsPlaying()) m_poSound->Stop();
        return;
    }

    float scale = 1.0f;
    // Scales the gain down while the weight input is below the adjuster: input 0.25 with adjuster
    // 0.5 gives 0.5. At or above it, or with an adjuster of 0, the scale stays 1.
    if (m_fGainWeightAdjuster > 0.0f && !(m_fGainWeightInput > m_fGainWeightAdjuster)) {
        scale = m_fGainWeightInput / m_fGainWeightAdjuster;
    }

    float gain;
    // Reached only with the low hold set, and the first point's gain then applies.
    if (gi < m_aGain[0].x) {
        gain = m_aGain[0].y * m_fGainGlobalWeight * scale;
    } else if (gi >= m_aGain[kPoints - 1].x) {
        gain = m_aGain[kPoints - 1].y * m_fGainGlobalWeight * scale;
    } else {
        gain = Segment(m_aGain, gi);
        if (SegmentIndex(m_aGain, gi) >= 0) gain *= m_fGainGlobalWeight * scale;  // -1 stays unweighted
    }

    int32_t frequency;
    if (fi <= m_aFreq[0].x) {
        frequency = NOX::TruncToInt32(m_aFreq[0].y);
    } else if (fi >= m_aFreq[kPoints - 1].x) {
        frequency = NOX::TruncToInt32(m_aFreq[kPoints - 1].y);
    } else {
        frequency = NOX::TruncToInt32(Segment(m_aFreq, fi));
    }

    const float w = m_bInvertedGainInput ? 1.0f - m_fGainWeightInput : m_fGainWeightInput;
    // The gain weight sets how much of the gain follows the weight input. Gain 0.8, weight 0.5 and
    // input 0.4 give 0.4 + 0.16 = 0.56; inverted, the input counts as 0.6 and the result is 0.64.
    m_fOutputGain = gain * (1.0f - m_fGainWeight) + m_fGainWeight * gain * w;
    const float v = m_bInvertedFreqInput ? 1.0f - m_fFreqWeightInput : m_fFreqWeightInput;
    const float f = static_cast<float>(frequency);
    // Curves and weights from a script may hold any value: held at the integer range first.
    int32_t out = NOX::TruncToInt32(f * (1.0f - m_fFreqWeight) + m_fFreqWeight * f * v);
    // A full weight with an input of 0 would give frequency 0, which is raised to 200 here.
    if (out < kMinFrequency) out = kMinFrequency;
    if (out > kMaxFrequency) out = kMaxFrequency;
    m_iOutputFrequency = out;

    // Starts the sound only when it is not running, so later updates change its gain and frequency
    // without restarting it.
    if (!m_poSound->IsPlaying()) {
        m_poSound->Play();
        m_poSound->SetLooping(true);
    }
    m_poSound->SetGain(m_fOutputGain, false);
    m_poSound->SetFreq(static_cast<float>(m_iOutputFrequency));
    // Comes last, after this update's gain and frequency have been handed over.
    m_poSound->UpdateProperties(elapsedMs, false);
}
