// The menu background behind every menu movie below it: a film, a 3D car scene and still
// pictures under and over the scene, set up on entry and left suspended, so that only a
// COpenQuibBgn below it shows the background (resumed on its entry, suspended on its
// exit). Posts "PROCEED". The film the background had before is remembered and comes
// back, looping from its beginning, when the state is left; a state naming the film that
// already plays (names compared without case) keeps it running.
//
// The steps on the manager's film and its suspension are shared with COpenQuibBgn.
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CQW_GDController.h"

class CQW_BackgroundFMV;

class CQW_GDController::CBackground : public CFSMState {
public:
    // Bits of the kind mask.
    enum EKind {
        eKind_Movie = 1 << 0,
        eKind_Scene = 1 << 1,
        eKind_Under = 1 << 2,
        eKind_OptionA = 1 << 3,
        eKind_Over = 1 << 4,
        eKind_OptionB = 1 << 5,
    };

    void OnEnter() override;
    void OnExit() override;

    // The manager's film is paused and the manager marked suspended (nothing when it is
    // already); resuming plays on, or starts the named film when none is current.
    static void SuspendBackground(CQW_BackgroundMng* manager);
    static void ResumeBackground(CQW_BackgroundMng* manager);

    // The names are not owned (the builder's literals).
    int m_iKindMask = 0;
    const char* m_pszScene = nullptr;  // e.g. "Tracks\CarSel\CarSel.rws"
    bool m_bSceneLoaded = false;       // stays set once an entry loaded the scene
    const char* m_pszOverTexture = nullptr;
    const char* m_pszUnderTexture = nullptr;
    const char* m_pszMovie = nullptr;  // played from "movies\WII\"
    bool m_bPlayOnce = false;
    const char* m_pszPreviousMovie = nullptr;
    // Copied into the kind mask; nothing else reads them.
    bool m_bOptionA = false;
    bool m_bOptionB = false;

private:
    int KindMask() const;
    static void CreatePlayer(CQW_BackgroundFMV* film);
    static void DropPlayer(CQW_BackgroundFMV* film);
    static void StopMovie(CQW_BackgroundFMV* film);
    // The manager drawn by the menu world, active, not suspended, with that mask.
    static void Activate(CQW_BackgroundMng* manager, int mask);
};
