// A camera item's behaviours in the order they run; the list owns them.
#pragma once

class CQW_BaseCamBehaviour;
class CQW_CamBehavData;

class CQW_CamBehavMng {
public:
    CQW_CamBehavMng() : m_poHead(nullptr), m_bInitialized(false), m_iCount(0) {}
    ~CQW_CamBehavMng() { Clear(); }
    CQW_CamBehavMng(const CQW_CamBehavMng&) = delete;
    CQW_CamBehavMng& operator=(const CQW_CamBehavMng&) = delete;

    // Appends at the end (a null behaviour is ignored).
    void AddBehaviour(CQW_BaseCamBehaviour* behaviour);
    // Runs every behaviour from the head on.
    void Update(CQW_CamBehavData* data);
    // Destroys every behaviour.
    void Clear();
    // The race fills a built-in item's list once.
    void SetInitialized(bool initialized) { m_bInitialized = initialized; }
    bool IsInitialized() const { return m_bInitialized; }
    CQW_BaseCamBehaviour* GetFirst() const { return m_poHead; }
    int GetCount() const { return m_iCount; }

private:
    CQW_BaseCamBehaviour* m_poHead;
    bool m_bInitialized;
    int m_iCount;
};
