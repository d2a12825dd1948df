// One step of placing a camera: each behaviour reads and changes the behaviour data that
// its camera item fills, in list order. Behaviours are linked into their list directly.
#pragma once

class CQW_CamBehavData;

class CQW_BaseCamBehaviour {
public:
    // Parameter names and values GetParam writes hold this many characters at most.
    static constexpr int kParamSize = 160;

    CQW_BaseCamBehaviour() : m_poNext(nullptr), m_poPrev(nullptr) {}
    virtual ~CQW_BaseCamBehaviour() {}
    CQW_BaseCamBehaviour(const CQW_BaseCamBehaviour&) = delete;
    CQW_BaseCamBehaviour& operator=(const CQW_BaseCamBehaviour&) = delete;

    virtual void Update(CQW_CamBehavData* data) = 0;
    // The behaviour's parameters as its own record (null: keep them).
    virtual void Initialize(const void* params) = 0;
    // Writes the name and text of parameter index (each at most kParamSize characters),
    // advances index and answers whether another parameter follows. A behaviour without
    // parameters writes nothing and answers false.
    virtual bool GetParam(int& index, char* name, char* value) const;
    void GetLabel(char* out) const;
    virtual const char* GetLabel() const = 0;

    // The cameras' own random numbers, one sequence shared by every camera (so that two
    // shaking cameras never shake alike): the engine's generator on this seed, which
    // starts at kCameraRandSeedStart.
    static constexpr int kCameraRandSeedStart = 123456;
    static int s_iCameraRandSeed;
    // The next draw, in (0, 1].
    static float CameraRand();

    CQW_BaseCamBehaviour* m_poNext;
    CQW_BaseCamBehaviour* m_poPrev;
};
