// The race main view: the view of the race's top movie (the starting grid, the
// stop-start fade or the attract movie), drawn over every player's movie. It opens the
// head-up movie of each human player (one, or two on a split screen, the second placed
// directly below the first), listens to the race, and at the finish replaces each
// player's head-up movie by that player's end-race movie. Pause and resume freeze and
// release its movie and silence the game sounds; the flow's race-ending transitions
// release it too and are queued ahead of any other waiting transition.
#pragma once
#include <cstdint>

#include "GenericLib/IObject.h"
#include "Main/Overlay/CQW_RaceView.h"

class CQW_GameMain : public CQW_RaceView, public IObject {
public:
    static constexpr int kSlots = 2;

    // Becomes the live race main view; its movie goes to view layer 2.
    explicit CQW_GameMain(CQW_ZFlashFile* file);
    // Stops being the live race main view.
    ~CQW_GameMain() override;

    // Opens the players' head-up movies, listens to the race (which must exist), lets the
    // race show through and takes no menu input.
    void InitWindow() override;
    // Stops listening, closes the slots' movies, then the base (which deletes the view).
    void UninitWindow() override;
    // A race-ending view transition is queued at once, ahead of a waiting one.
    void Frame(float dt) override;
    bool PreDraw(float dt) override;
    // 0 while a transition is being carried out; otherwise every pad's input state is
    // cleared and -1 (the race-ending names also release the movie).
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    // The race's events: finishes, race end and results, pause and resume.
    void Execute(IObject* sender, int event, intptr_t data) override;

    static CQW_GameMain* GetInstance() { return s_poThis; }
    static CQW_GameMain* s_poThis;

    uint32_t GetSlotHandle(int slot) const { return slot >= 0 && slot < kSlots ? m_auiHandle[slot] : 0; }
    int GetSlotCount() const { return m_iSlotCount; }
    bool IsSlotFinished(int slot) const { return slot >= 0 && slot < kSlots && m_abFinished[slot]; }

protected:
    // Opens the named movie in the slot for that player (its view belongs to the player,
    // takes input from the player's pad only and sits in the player's part of the screen).
    void PlaceMovie(int slot, const char* name);
    // Closes the slot's movie when it is still open; the slot's handle becomes 0.
    void CloseSlot(int slot);
    // The slot's movie goes to its end-race movie (none when the model names none); the
    // slot counts as finished either way.
    void FinishSlot(int slot);
    // Unfreezes the movie and activates its navigation.
    void ReleaseMovie();
    // The race main view's own frame steps, then the base frame.
    void MainFrame(float dt);

    uint32_t m_auiHandle[kSlots];
    int32_t m_iSlotCount;
    bool m_abFinished[kSlots];
};
