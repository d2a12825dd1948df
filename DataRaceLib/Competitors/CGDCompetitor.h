// One participant of the race events: the human player or a computer-driven
// manufacturer. Owned by whoever made it (the game model), never by the events that
// list it. While an event hands competitors to a child, m_iLoadState says what became
// of each: 0 not yet considered, 1 refused by the child, 2 taken.
#pragma once
#include <cstdint>

#include "GenericLib/QWChar.h"

class CGDCar;
class CRWStruct;

class CGDCompetitor {
public:
    static constexpr int kNameSize = 32;
    enum ELoadState : int32_t { eLoad_None = 0, eLoad_Refused = 1, eLoad_Taken = 2 };

    CGDCompetitor() = default;
    virtual ~CGDCompetitor() = default;
    CGDCompetitor(const CGDCompetitor&) = delete;
    CGDCompetitor& operator=(const CGDCompetitor&) = delete;

    // Copies the name, cut to kNameSize - 1 characters; null empties it.
    virtual void SetName(const char* name);
    virtual const char* GetName() const { return m_szName; }
    // Keeps the pointer (not copied).
    virtual void SetVisualName(const QWchar* name) { m_pwszVisualName = name; }
    // An empty text when unset.
    virtual const QWchar* GetVisualName() const;
    // The car to race with under a race's class and level rules (-1: any); null: none.
    virtual CGDCar* GetValidCar(int carClass, int level);
    virtual void Init() {}
    virtual bool Load(CRWStruct* reader, int handle);
    virtual int GetControls() const { return 0; }

    bool IsHuman() const { return m_bHuman; }
    void SetHuman(bool human) { m_bHuman = human; }

    const QWchar* m_pwszVisualName = nullptr;
    char m_szName[kNameSize] = {};
    bool m_bHuman = false;
    int32_t m_iLoadState = eLoad_None;
};
