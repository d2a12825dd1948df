// The race-wide half of the computer drivers: the track's guidance graph and guidance
// samples (with the track length, the start sample and the check points), the AI tuning
// values and driving-style profiles, the per-car speed profiles, and, on every AI step
// before the drivers act, each car's distance from the guide line and the gaps between
// the cars. It also holds the race's random seed for QW_Rand. The manager drives nothing
// itself.
//
// Every walk over a lap follows first successors and is bounded by the sample count, so
// a net that forks or does not close ends the walk instead of running on.
#pragma once
#include <cstdint>

#include "Core/GVector3.h"
#include "GameLib/AI/CQW_NewAI_Parameters.h"
#include "GameLib/AI/SQW_AIProfile.h"
#include "GameLib/Base/CQW_GenericManager.h"

class CQW_HermiteCurveGraph;
class CQW_SplineInfo;
class CQW_AIComponent;
struct SQW_ChallengeSettings;

class CQW_AIManager : public virtual CQW_GenericManager {
public:
    static constexpr int kNameSize = 128;
    // Sample files of more samples are refused: a driver keeps sample indices, and a
    // pending index + 1, in 16 signed bits.
    static constexpr int kMaxSamples = 32767;
    enum EProfile { eAI_Nasty = 0, eAI_Clean = 1, eAI_Ace = 2, kNumProfiles = 3 };
    enum ECheckPointMode { eCP_Default = 0, eCP_Point = 1, eCP_Sector = 2 };
    static const char* const kConfigFiles[3];  // by difficulty: hard, normal, easy
    static const char* const kProfileNames[kNumProfiles];

    // Difficulty 1, no graph or samples, the seed from the clock (RuGetTime's low 32 bits).
    CQW_AIManager();
    ~CQW_AIManager() override;
    CQW_AIManager(const CQW_AIManager&) = delete;
    CQW_AIManager& operator=(const CQW_AIManager&) = delete;

    virtual void Init();
    virtual void Update(float) {}
    virtual void Reset() { Randomize(); }
    // The seed as one int.
    virtual void SetStatusData(void* in, bool);
    virtual void GetStatusData(void* out);
    // Reads the graphs of the file one after the other; the one named "AIGuidanceSpline"
    // or "Spline 0" (any letter case) becomes the guidance graph. 0 for an empty name or
    // a file that cannot be opened (nothing changed then), else 1.
    virtual int LoadSpline(const char* path);
    // Reads the samples of the ".buf" file named like the spline. A file that cannot be
    // read, that is shorter than its records, or whose links leave the array leaves the
    // manager without samples and graph (0).
    virtual int LoadSplineSamples(const char* path);
    virtual void LoadAIParameters();
    // The point the race starts from; the start sample is the one nearest it.
    virtual void SetStartPoint(const NOX::GVector3& position);
    const NOX::GVector3& GetStartPoint() const { return m_vStartPoint; }
    virtual void SetStartLine(bool placeFirstCar);
    virtual void SetObstacleManager(void* manager);
    // An inactive challenge is cleared (its check points with it) before the cars get it.
    virtual void SetChallengeSettings(void* settings);
    virtual void InitCheckPoint();
    virtual void Randomize();
    virtual void SetDifficulty(int difficulty) { m_iDifficulty = difficulty; }
    virtual int GetNumSplineInfo() const { return m_iNumSamples; }
    virtual CQW_SplineInfo* GetSplineInfo() const { return m_pSamples; }
    virtual const char* GetSplineName() const { return m_szSplineName; }
    // Measures the free room beside the lap (sideways from 1.0 above each sample to the
    // track's border, up to its half-width + 8.0; -1.0 when no border is met) and marks
    // the narrow places in the guidance graph's "Environment" node data: 4 a tight
    // zig-zag, 2 walls closing in. Nothing without race cars, samples or collision manager.
    virtual void InitSplineData(void* collisionManager, int obstacleId);

    // Once per AI step, before the drivers: distances from the guide line, gaps, and each
    // active car's place on the samples.
    virtual void PreCalculateForAI(float);

    // The path the per-car speed files are named from (the race writes it before Init).
    void SetSpeedFilePath(const char* path);
    CQW_HermiteCurveGraph* GetGraph() const { return m_pGraph; }
    CQW_SplineInfo* GetStartSample() const { return m_pStartSample; }
    float GetTrackLength() const { return m_fTrackLength; }
    int GetNumCheckPoints() const { return m_ucNumCheckPoints; }
    const float* GetCheckPointDistances() const { return m_pfCheckPoints; }
    int GetCheckPointMode() const { return m_iCheckPointMode; }
    int GetDifficulty() const { return m_iDifficulty; }
    int32_t& GetSeed() { return m_iSeed; }
    // The free room InitSplineData measured: two per sample (side, opposite), or null.
    const float* GetFreeSpace() const { return m_pfFreeSpace; }
    const CQW_NewAI_Parameters& GetParameters() const { return m_oParams; }
    const SQW_AIProfile& GetProfile(int i) const { return m_aProfiles[i]; }
    // The profile LoadAIParameters gave car i ("AI_Clean" until then).
    const SQW_AIProfile* GetCarProfile(int i) const;

protected:
    void SetSectorCheckPoints();
    void SetPointCheckPoints();
    void SetDefaultCheckPoints();
    // Frees the distances and sets every sample of the lap to no check point.
    void ClearCheckPoints();
    // Builds check points at distances driven from the start sample; with oneShort the
    // single one covers 2.0 and the index then jumps by 2.
    void PlaceCheckPoints(const float* boundaries, int count, bool oneShort);
    void FreeSamples();
    void MarkNarrowPlaces();
    void PlaceCar(int i);
    CQW_AIComponent* AIOf(int i) const;

    CQW_NewAI_Parameters m_oParams;
    char m_szSplineName[kNameSize];
    char m_szSpeedPath[kNameSize];
    void* m_pObstacleManager;
    CQW_HermiteCurveGraph* m_pGraph;
    SQW_ChallengeSettings* m_pChallenge;
    CQW_SplineInfo* m_pSamples;
    CQW_SplineInfo* m_pStartSample;
    NOX::GVector3 m_vStartPoint;
    float m_fTrackLength;
    int32_t m_iNumSamples;
    uint8_t m_ucNumCheckPoints;
    float* m_pfCheckPoints;
    float* m_pfFreeSpace;  // 2 per sample, from InitSplineData
    int32_t m_iCheckPointMode;
    int32_t m_iDifficulty;
    SQW_AIProfile m_aProfiles[kNumProfiles];
    // Per car, the profile index LoadAIParameters chose (at most 8 race cars and a ghost).
    static constexpr int kMaxCars = 9;
    int8_t m_acCarProfile[kMaxCars];
    int32_t m_iSeed;
};
