// A node of the race event tree. Leaves run one race each (CGDSingleEvent and the race
// events); inner nodes own children (CGDComposedEvent). Completion and success flow up
// from the leaves through the owners; the choice of the next leaf flows down from the
// root; competitors are listed in each event in grid order (not owned).
#pragma once
#include <cstdint>

#include "GenericLib/IObject.h"
#include "GenericLib/QWChar.h"

class CGDComposedEvent;
class CGDCompetitor;
class CRWStruct;

class CGDEvent : public IObject {
public:
    static constexpr int kNameSize = 20;
    static constexpr int kMaxCompetitors = 32;

    CGDEvent() = default;
    ~CGDEvent() override = default;

    // Copies the name, cut to kNameSize - 1 characters; null empties it.
    virtual void SetName(const char* name);
    virtual const char* GetName() const { return m_szName; }
    // Keeps the pointer.
    virtual void SetVisualName(const QWchar* name) { m_pwszVisualName = name; }
    // An empty text when unset.
    virtual const QWchar* GetVisualName() const;
    // The owner's manager; null at the root (nothing in the game asks).
    virtual void* GetManager();
    virtual void SetOwner(CGDComposedEvent* owner) { m_poOwner = owner; }
    virtual CGDComposedEvent* GetOwner() const { return m_poOwner; }
    // Reset, then not successful.
    virtual void Init();
    virtual void Reset();
    // Skipped, then as Completed.
    virtual void Skip();
    virtual bool IsSuccess() const { return m_bSuccess; }
    // The owner's IsChildSelectable; the root is selectable.
    virtual bool IsSelectable();
    virtual bool IsCompleted() const { return m_bCompleted; }
    virtual bool IsStarted() const { return m_bStarted; }
    virtual bool IsComposed() const { return false; }
    virtual bool IsSkipped() const { return m_bSkipped; }
    // Inserts the competitor at index (below 0 or past the count: at the end), moving the
    // later ones up. False for a null competitor or a full list.
    virtual bool AddCompetitor(CGDCompetitor* competitor, int index);
    virtual void RemoveAllCompetitor() { m_iNumCompetitors = 0; }
    // Null outside 0 to count - 1.
    virtual CGDCompetitor* GetCompetitor(int index) const;
    // The n-th human competitor (from 0) in list order; null when there are fewer.
    virtual CGDCompetitor* GetHumanCompetitor(int n, bool unused = false) const;
    virtual int GetNumCompetitors() const { return m_iNumCompetitors; }
    // The first index holding the competitor, or -1.
    virtual int IndexOfCompetitor(const CGDCompetitor* competitor) const;
    virtual int GetMaxCompetitorAllowed() { return kMaxCompetitors; }
    // The one leaf that could run next; null with ambiguous true when there are several.
    virtual class CGDSingleEvent* FindSelectable(bool& ambiguous) = 0;
    // Always successful.
    virtual bool CheckSuccess() { return true; }
    // Success from CheckSuccess, no longer started, completed; then the owner's
    // ChildIsCompleted and DescendantIsCompleted with this event.
    virtual void Completed();
    // Reads the event from a record file.
    virtual bool Fill(CRWStruct* reader, int handle) = 0;

    class CGDSingleEvent* FindSelectable() {
        bool ambiguous = false;
        return FindSelectable(ambiguous);
    }

    const QWchar* m_pwszVisualName = nullptr;
    char m_szName[kNameSize] = {};
    CGDComposedEvent* m_poOwner = nullptr;
    CGDCompetitor* m_apoCompetitors[kMaxCompetitors] = {};
    int32_t m_iNumCompetitors = 0;
    bool m_bCompleted = false;
    bool m_bStarted = false;
    bool m_bSuccess = false;
    bool m_bSkipped = false;

protected:
    // Completed's flags and the owner's notices.
    void FinishAndTellOwner();
};
