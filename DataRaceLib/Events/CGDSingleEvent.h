// A leaf of the event tree: one race from its start to its completion. This class keeps
// the states; the race events (CGDRaceEvent) add the race itself.
#pragma once
#include "DataRaceLib/Events/CGDEvent.h"

class CGDSingleEvent : public CGDEvent {
public:
    // The owner's ChildAboutToStart (the competitors are loaded), then started.
    virtual void Start();
    virtual void Pause() { m_bPaused = true; }
    virtual void Continue() { m_bPaused = false; }
    // Completed at once.
    virtual void Autocomplete() { Completed(); }
    virtual bool IsPaused() const { return m_bPaused; }
    // Started again from any state but started.
    virtual void Restart();
    // One frame of the race; nothing here.
    virtual void MoveRace(float dt) { (void)dt; }
    // A started event is autocompleted.
    virtual void FreeResources();

    // No longer paused, then as the base.
    void Completed() override;
    // No longer paused; the owner counts the leaf as started (its competitors loaded);
    // then skipped and completed.
    void Skip() override;
    // Itself when selectable.
    CGDSingleEvent* FindSelectable(bool& ambiguous) override;
    using CGDEvent::FindSelectable;

    bool m_bPaused = false;

protected:
    void TellOwnerAboutToStart();
};
