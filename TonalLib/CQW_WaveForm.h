// Drives one looping sound instance from two inputs: each update maps a gain input through
// a gain curve and a frequency input through a frequency curve (seven points each, x not
// decreasing), weights both, and pushes the gain and the playback frequency to the sound,
// starting it while both inputs are in range and stopping it when one leaves its range.
// The car's engine, transmission and wheel sounds own these and fill the curves from
// their scripts.
#pragma once
#include <cstdint>

class CQW_Sound;

class CQW_WaveForm {
public:
    static constexpr int kPoints = 7;
    static constexpr int32_t kMinFrequency = 200;
    static constexpr int32_t kMaxFrequency = 99999;
    static constexpr int32_t kDefaultFrequency = 22050;

    struct SPoint {
        float x;
        float y;
    };

    // The name is not kept.
    explicit CQW_WaveForm(const char* name);
    // Forgets the sound without stopping it.
    ~CQW_WaveForm();
    CQW_WaveForm(const CQW_WaveForm&) = delete;
    CQW_WaveForm& operator=(const CQW_WaveForm&) = delete;

    // Attaches a sound (its base frequency is copied); with null, stops and detaches the
    // attached one, and with reset the sample index goes back to -1.
    void SetSound(CQW_Sound* sound, bool reset);
    CQW_Sound* GetSound() const { return m_poSound; }
    // Inactive controllers do nothing; switching off stops the sound.
    void SetActive(bool active);
    bool IsActive() const { return m_bActive; }
    void Update(unsigned int elapsedMs);

    void SetGainInput(float v) { m_fGainInput = v; }
    void SetFreqInput(float v) { m_fFreqInput = v; }
    void SetGainWeightInput(float v) { m_fGainWeightInput = v; }
    void SetFreqWeightInput(float v) { m_fFreqWeightInput = v; }
    void SetGainWeight(float v) { m_fGainWeight = v; }
    void SetFreqWeight(float v) { m_fFreqWeight = v; }
    void SetGainWeightAdjuster(float v) { m_fGainWeightAdjuster = v; }
    void SetGainGlobalWeight(float v) { m_fGainGlobalWeight = v; }
    float GetGainWeight() const { return m_fGainWeight; }
    float GetFreqWeight() const { return m_fFreqWeight; }
    float GetGainGlobalWeight() const { return m_fGainGlobalWeight; }

    // Sets point index (0 to 6). With noCheck the point is stored as it is. Otherwise an
    // index above 6 is refused, and a point that would break the order of x is stored only
    // when forced.
    bool SetFreqPoint(unsigned int index, float x, float y, bool noCheck, bool force);
    bool SetGainPoint(unsigned int index, float x, float y, bool noCheck, bool force);
    SPoint GetFreqPoint(unsigned int index) const { return m_aFreq[index]; }
    SPoint GetGainPoint(unsigned int index) const { return m_aGain[index]; }

    // The straight-line value of the first segment [p[i].x, p[i+1].x) holding input, or -1
    // when none does (x values out of order).
    static float Segment(const SPoint (&curve)[kPoints], float input);

    float GetOutputGain() const { return m_fOutputGain; }
    int32_t GetOutputFrequency() const { return m_iOutputFrequency; }
    int32_t GetBaseFrequency() const { return m_iBaseFrequency; }

    // The owner's fields, set directly.
    int32_t m_iSampleIndex;
    bool m_bLowFreqHold;
    bool m_bHighFreqHold;
    bool m_bLowGainHold;
    bool m_bHighGainHold;
    bool m_bInvertedFreqInput;
    bool m_bInvertedGainInput;

private:
    static int SegmentIndex(const SPoint (&curve)[kPoints], float input);
    static bool SetPoint(SPoint (&curve)[kPoints], unsigned int index, float x, float y, bool noCheck, bool force);
    static bool InRange(const SPoint (&curve)[kPoints], float input, bool lowHold, bool highHold);

    SPoint m_aFreq[kPoints];
    SPoint m_aGain[kPoints];
    float m_fOutputGain;
    int32_t m_iOutputFrequency;
    int32_t m_iBaseFrequency;
    float m_fGainInput;
    float m_fFreqInput;
    float m_fGainWeightInput;
    float m_fFreqWeightInput;
    float m_fGainWeight;
    float m_fFreqWeight;
    float m_fGainWeightAdjuster;
    CQW_Sound* m_poSound;
    bool m_bActive;
    float m_fGainGlobalWeight;
};
