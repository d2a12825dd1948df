// The launcher: builds the engine, sets it up, links the game into it as a behaviour,
// and takes it down when the frame loop ends. Every step is a call into the engine or
// into the game's entry (CreateInterface).
#pragma once
#include "Engine/Runtime/CEngine.h"

class CLauncher {
public:
    // Argument of LoadBehaviour: the game is linked in, so the file is never opened.
    static const char* const BEHAVIOUR_DLLPATH;
    // Name given to the game's entity.
    static const char* const BEHAVIOUR_NAME;

    CLauncher() : m_pEngine(nullptr) {}
    virtual ~CLauncher();

    // The object registry switched on, the engine built, set up and the game linked. 1.
    virtual int Initialize();
    // Terminates and destroys the engine when there is one. 1.
    virtual int Destroy();
    // Frames are driven by the engine's loop: nothing to do. 1.
    virtual int Update() { return 1; }

    // File system, log configuration, platform start, render and audio devices. The
    // results are not examined: a failed start leaves the engine uninitialised and the
    // launcher goes on. 1.
    int InitEngine();
    // Wraps the game's behaviour, makes its entity (named BEHAVIOUR_NAME) and its AI
    // object and links entity -> AI object -> behaviour. The path is not used. 1; 0 when
    // the game gives no behaviour or the wrapper cannot be allocated.
    int LoadBehaviour(const char* path);

    NOX::CEngine* GetEngine() const { return m_pEngine; }

    CLauncher(const CLauncher&) = delete;
    CLauncher& operator=(const CLauncher&) = delete;

private:
    NOX::CEngine* m_pEngine;
};
