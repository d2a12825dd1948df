// The game's controller of one movie. The player asks the game's view factory for one
// each time a movie starts, and from then on calls it at fixed points of the movie's
// life: window start and end, frame labels, every frame, around the drawing, named
// objects appearing, pad input, a missing pad, and every named transition. Game screens
// derive from it and override what they need; the defaults below are what they get
// otherwise.
//
// Views are made with the engine allocator: the default UninitWindow destroys the view.
#pragma once
#include "QuibPlayer/Navigation/CQW_ZMouse.h"
#include "QuibPlayer/Views/CQW_ZTransitionMng.h"

class CFSMState;
class CQW_ZFlashFile;
class CQW_ZPlacedObj;
struct SInputMessage;

class CQW_ZView {
public:
    // Index -1; no view transition pending.
    explicit CQW_ZView(CQW_ZFlashFile* file);
    virtual ~CQW_ZView() {}

    // Once, after the movie opened, took this view and joined the play list. Clears the
    // pending view transition.
    virtual void InitWindow();
    // Once, when the movie stops or goes; the movie forgets the view afterwards. Destroys
    // the view.
    virtual void UninitWindow();
    // Every frame label met while the movie's timelines are parsed.
    virtual void FrameLabel(const char* label);
    // Every frame of the movie, and the only call a frozen movie makes. Queues the
    // pending view transition on the movie's transitions (priority 100) unless the
    // movie's navigation is locked or held; a view that overrides it without calling it never
    // takes a pending transition up.
    virtual void Frame(float dt);
    // Before a visible movie is drawn; false leaves its display list undrawn this frame.
    virtual bool PreDraw(float dt);
    // After a visible movie's drawing step, whatever PreDraw answered.
    virtual void PostDraw(float dt);
    // A named, enabled placed object that no callback interface of its ancestors took.
    virtual void RegisterObj(CQW_ZPlacedObj* obj);
    virtual void NotifyInit(CQW_ZPlacedObj* obj);
    // Another movie took this view over: stores it.
    virtual void ChangedFile(CQW_ZFlashFile* file);
    // A pressed or repeated pad message; false: the view consumed it.
    virtual bool CommandFilter(const SInputMessage* msg);
    virtual bool MouseCmdFilter(const CQW_ZMouse::SQW_ZMouseMessage* msg);
    // The movie's navigation listens to that pad (0 to 3) alone.
    virtual void SetEnabledOnlyPad(int pad);
    virtual void NotifyDisconnectedInput();
    virtual void NotifyExitingView(const CQW_ZTransitionMng::SQW_ZTransition* t);
    // Moves the movie's display list.
    virtual void SetViewPosition(float x, float y);
    // -1 lets the state machine decide, 0 refuses, 1 now, 2 after the exit animation.
    virtual int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t);
    // False postpones every accepted transition to a later frame.
    virtual bool CanMakeATransition();
    // True: the view carried the transition out itself, no event is raised.
    virtual bool ExecuteTransition(const CQW_ZTransitionMng::SQW_ZTransition* t);
    // The movie's dictionaries were read again (the language changed while the movie
    // stands): texts the view copied out of them are taken again.
    virtual void TextsReloaded() {}

    // The condition the game flow gives its state-machine transitions whose data is a
    // transition name: records the name as the pending view transition and lets the
    // transition happen, unless one is pending already. The first movie framed whose
    // navigation is not locked takes the name up.
    static bool SetTransition(CFSMState* state, const char* event, void* data);

    CQW_ZFlashFile* GetFile() const { return m_poFile; }
    int GetIndex() const { return m_iIndex; }
    void SetIndex(int index) { m_iIndex = index; }

    // The name of the pending view transition, null when none.
    static const char* s_szViewTransition;

    CQW_ZView(const CQW_ZView&) = delete;
    CQW_ZView& operator=(const CQW_ZView&) = delete;

protected:
    CQW_ZFlashFile* m_poFile;
    // The view's section of its movie: its exit label and the "FRM_NAV_EN" label that
    // stops the movie carry this number.
    int m_iIndex;
};
