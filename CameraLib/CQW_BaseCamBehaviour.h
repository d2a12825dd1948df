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

    CQW_BaseCamBehaviour* m_poNext;
    CQW_BaseCamBehaviour* m_poPrev;
};
