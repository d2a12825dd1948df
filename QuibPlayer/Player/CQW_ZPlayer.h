// The one player of the menus' and the race overlay's vector movies. The application
// builds it once and frames it every game frame; the flow's states, the views and the
// overlay open and close movies through it.
//
// It keeps the movies being played in a list ordered by layer (layer 0 first, layer 3
// last), which is both the order they are framed in and the order they are drawn in; a
// second list of memory-resident movies, read once and started and stopped many times;
// the game's view factory, asked for a view each time a movie starts; and the engine
// world through which the movies are drawn. It owns the shared text dictionaries and the
// object pools of all movies. A started movie is known by its load index,
// a resident one by its memory id, both handed out from 1; 0 means failure.
#pragma once
#include "Platform/Types.h"
#include "QuibPlayer/Display/CQW_ZAllocator.h"
#include "QuibPlayer/Text/CQW_ZFontMng.h"
#include "QuibPlayer/Sound/CQW_ZPlayerSndMng.h"
#include "QuibPlayer/Textures/CQW_ZPlayerTxtMng.h"
#include "QuibPlayer/Navigation/CQW_ZInputMng.h"
#include "QuibPlayer/Text/CQW_ZTextMng.h"

namespace NOX {
class CEngine;
}
class CFSMMachine;
class CQW_Z2dManager;
class CQW_ZFlashFile;
class CQW_ZView;
class CQW_ZViewsState;

class CQW_ZPlayer {
public:
    // The game's view factory: the view of a movie that starts under that name, or null.
    // It may set the movie's layer.
    typedef CQW_ZView* (*ViewFactory)(CQW_ZFlashFile* movie, const char* name);

    // Builds the player for the engine with the current player settings: its drawing
    // world goes into the engine's world list with an orthographic camera over the
    // logical screen, and the screen clears to transparent black.
    explicit CQW_ZPlayer(NOX::CEngine* engine);
    // Closes the playing movies, destroys the resident ones and lets go of the drawing
    // world (the engine's world list keeps it until the engine releases it).
    ~CQW_ZPlayer();

    // A later call replaces the factory; null removes it.
    void AttachCBView(ViewFactory factory) { m_pfnViewFactory = factory; }
    // Starts a movie by file name (a stopped resident movie of that name first): its load
    // index, or 0 when it does not open.
    u32 Load(const char* name);
    // Stops the playing movie with that load index; an unknown index does nothing.
    void Unload(u32 loadIndex);
    // The playing movie with that load index, or null.
    CQW_ZFlashFile* GetFile(u32 loadIndex) const;
    // Reads a movie into memory without starting it: its memory id, or 0.
    u32 LoadInMemory(const char* name, bool cleanCharactersOnClose);
    // Starts the stopped resident movie of that name (names compared whole, without
    // regard to case or to the extension of their file name): its new load index, or 0.
    u32 ExecuteFromMemory(const char* name, bool notifyEnd);
    // Destroys the resident movie with that memory id (stopping it first); an unknown id
    // does nothing.
    void UnloadFromMemory(u32 memoryId);
    // Puts a movie into the play list at the place of its layer: first among layer 0,
    // last among layers 1 to 3.
    void AddFile(CQW_ZFlashFile* movie);
    // The player's frame of dt seconds: every playing movie in play-list order.
    void Frame(float dt);
    // Reads every dictionary again after a change of language: the shared ones, then
    // each playing movie's, then each stopped resident movie's.
    void ReloadTextDictionaries();
    // Freezes every playing movie but except (a dialog's own): records its navigation's
    // active and locked flags and its display list's visibility in the state (while
    // entries are free), then as flags ask makes its navigation inactive (bit 0), locks
    // it (bit 1) and hides its display list (bit 2).
    void DisableViews(CQW_ZViewsState* state, CQW_ZFlashFile* except, u32 flags);
    // Gives every playing movie that the state records its three switches back; movies
    // that have left the play list meanwhile are skipped.
    void RestoreViewsState(const CQW_ZViewsState* state);

    CQW_ZTextMng& GetTextMng() { return m_oTextMng; }
    CQW_ZAllocator& GetAllocator() { return m_oAllocator; }
    // The fonts of the movies' texts, shared by name.
    CQW_ZFontMng& GetFontMng() { return m_oFontMng; }
    // The shared cache of graphics libraries.
    CQW_ZPlayerTxtMng& GetTxtMng() { return m_oTxtMng; }
    CQW_ZInputMng& GetInputMng() { return m_oInputMng; }
    // The standard and movie sound libraries, and the names movies may load.
    CQW_ZPlayerSndMng& GetSndMng() { return m_oSndMng; }
    // Takes a playing movie out of the play list and puts it back at the place of its
    // (changed) layer.
    void ReinsertFile(CQW_ZFlashFile* movie);

    // The flow's state machine, which movie ends and transitions are sent to.
    void SetStateMachine(CFSMMachine* machine) { m_poStateMachine = machine; }
    CFSMMachine* GetStateMachine() const { return m_poStateMachine; }
    CQW_ZFlashFile* GetFirstFile() const { return m_poFirst; }
    // Whether the movie is in the play list (the pointer is compared, never read).
    bool IsPlaying(const CQW_ZFlashFile* movie) const;
    // The resident movie with that memory id, or null.
    CQW_ZFlashFile* GetResidentFile(u32 memoryId) const;
    float GetLastFrameTime() const { return m_fLastFrameTime; }
    // The number of the current (or last) pass of Frame over the play list.
    u32 GetPass() const { return m_uiPass; }
    CQW_Z2dManager* GetDrawingWorld() const { return m_poWorld; }
    NOX::CEngine* GetEngine() const { return m_poEngine; }

    CQW_ZPlayer(const CQW_ZPlayer&) = delete;
    CQW_ZPlayer& operator=(const CQW_ZPlayer&) = delete;

private:
    friend class CQW_ZFlashFile;

    struct SResident {
        CQW_ZFlashFile* poMovie;  // owned
        u32 uiMemoryId;
        SResident* poPrev;
        SResident* poNext;
    };

    // Takes a movie out of the play list; the list head and the frame cursor move on to
    // its successor when they pointed to it.
    void RemoveFile(CQW_ZFlashFile* movie);
    // What every start does once the movie is open: its view from the factory, its place
    // in the play list, then the view's start.
    void Start(CQW_ZFlashFile* movie, const char* name);
    static void DestroyMovie(CQW_ZFlashFile* movie);

    CQW_ZPlayerSndMng m_oSndMng;
    CQW_ZTextMng m_oTextMng;
    CQW_ZInputMng m_oInputMng;
    NOX::CEngine* m_poEngine;
    CQW_ZFlashFile* m_poFirst;
    // The movie to be framed next, during a frame.
    CQW_ZFlashFile* m_poCursor;
    float m_fLastFrameTime;
    u32 m_uiPass = 0;
    CFSMMachine* m_poStateMachine;
    u32 m_uiNextLoadIndex;
    ViewFactory m_pfnViewFactory;
    SResident* m_poResidents;
    u32 m_uiNextMemoryId;
    CQW_ZAllocator m_oAllocator;
    CQW_ZPlayerTxtMng m_oTxtMng;
    CQW_Z2dManager* m_poWorld;  // one reference
    CQW_ZFontMng m_oFontMng;
};
