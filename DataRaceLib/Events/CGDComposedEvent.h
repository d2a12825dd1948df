// An inner node of the event tree: owns its children (released with it), knows the
// child the user chose, the leaf that runs next, the one started last and the one that
// completed last, and hands its competitors to a child about to start.
#pragma once
#include "DataRaceLib/Events/CGDSingleEvent.h"

class CGDComposedEvent : public CGDEvent {
public:
    static constexpr int kMaxEvents = 128;

    CGDComposedEvent() = default;
    // Releases every child.
    ~CGDComposedEvent() override;

    // Every child's Init, then Reset and not successful.
    void Init() override;
    // No selection, next, current or last event; every child reset; not started,
    // completed or skipped (the success stays).
    void Reset() override;
    bool IsComposed() const override { return true; }
    // Asks every child: several leaves found (or a child unsure) give null and
    // ambiguous; otherwise the one leaf, or null.
    CGDSingleEvent* FindSelectable(bool& ambiguous) override;
    using CGDEvent::FindSelectable;
    // Successful when every child is.
    bool CheckSuccess() override;

    // Appends the child and becomes its owner; false for null or a full list (the
    // child is then not owned).
    virtual bool AddEvent(CGDEvent* event);
    virtual int GetNumEvent() const { return m_iNumEvents; }
    // Null outside 0 to count - 1.
    virtual CGDEvent* GetEvent(int index) const;
    // The first child of that name, ignoring case; null when none.
    virtual CGDEvent* GetEvent(const char* name) const;
    virtual int IndexOfEvent(const CGDEvent* event) const;
    // Completes this event once every child is completed.
    virtual void ChildIsCompleted(CGDEvent* child);
    // The owner is told first; then a descendant that was the current event becomes the
    // last one, and the next event is looked for again while this one is not completed.
    virtual void DescendantIsCompleted(CGDEvent* descendant);
    // Started with the first child (the owner told first); the child's competitors are
    // loaded anew.
    virtual void ChildAboutToStart(CGDEvent* child);
    // Selectable when this event is.
    virtual bool IsChildSelectable(CGDEvent* child);
    // Humans at the back in their order, the others in front of them in random order,
    // as many as the child allows.
    virtual void LoadCompetitorsToChild(CGDEvent* child);
    // The selection, and the next event from the child's FindSelectable.
    virtual void SetSelection(CGDEvent* child);
    virtual CGDEvent* GetSelection() const { return m_poSelection; }
    virtual void SetLastEvent(CGDSingleEvent* event) { m_poLastEvent = event; }
    virtual void SetCurrentEvent(CGDSingleEvent* event) { m_poCurrentEvent = event; }
    virtual CGDSingleEvent* GetLastEvent() const { return m_poLastEvent; }
    virtual CGDSingleEvent* GetCurrentEvent() const { return m_poCurrentEvent; }
    // Looks for the next event when there is none and this event is not completed.
    virtual CGDSingleEvent* GetNextEvent();
    // The next event becomes the current one and is started (skipped); nothing without
    // a next event.
    virtual void StartNextEvent();
    virtual void SkipNextEvent();

    CGDEvent* m_apoEvents[kMaxEvents] = {};
    int32_t m_iNumEvents = 0;
    CGDEvent* m_poSelection = nullptr;
    CGDSingleEvent* m_poNextEvent = nullptr;
    CGDSingleEvent* m_poCurrentEvent = nullptr;
    CGDSingleEvent* m_poLastEvent = nullptr;

protected:
    // Marks this event started when it is not, telling its owner first.
    void BecomeStarted(CGDEvent* child);
    // The child's competitors emptied and loaded.
    void ReloadChild(CGDEvent* child);
    // Every own competitor not yet considered; the humans appended to the child in their
    // order while slots are left. Answers how many humans were taken.
    int LoadHumans(CGDEvent* child, int& slots);
};
