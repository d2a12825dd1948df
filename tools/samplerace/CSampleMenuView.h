// The sample disc's menu, shown by the launcher's stand-in behaviour over the sample
// world until the game's application is part of the program: the menu player set up as
// the application sets it up (its settings from the video mode, the player options, the
// standard sound library and the list of movie libraries, the common graphics library
// and its file list, the two shared dictionaries, the menu map "QUIB_MENU_SCRIPT" for
// pads 0 to 3), a small flow (CSampleMenuFlow) that receives the menu's transitions, and
// a view factory of its own whose views log every event they send the flow
// ("menu event BTN_start"). The player's drawing world joins the engine's list after the
// sample world, so the menu is drawn over it.
#pragma once
#include "tools/samplerace/CSampleMenuFlow.h"
#include "Platform/Types.h"

namespace NOX {
class CEngine;
}
class CQW_ZFlashFile;
class CQW_ZPlayer;
class CQW_ZView;

class CSampleMenuView {
public:
    // The menu movie, the player options, the menu map and the shared files.
    static const char* const MENU_MOVIE;
    static const char* const OPTIONS_FILE;
    static const char* const MENU_MAP_FILE;
    static const char* const STD_SOUND_LIBRARY;
    static const char* const SOUND_LIST;
    static const char* const COMMON_GRAPHICS_LIBRARY;
    static const char* const GRAPHICS_LIST;
    static const char* const COMMON_TEXTS;
    static const char* const COMMON_EXTRA_TEXTS;

    CSampleMenuView() = default;
    ~CSampleMenuView() { Unload(); }
    CSampleMenuView(const CSampleMenuView&) = delete;
    CSampleMenuView& operator=(const CSampleMenuView&) = delete;

    // Sets the player up and starts the menu. The audio manager must be up for the
    // menu's sounds. False (logged, nothing kept) when the menu cannot be started.
    // Without menu, the player is set up to play the race's movies alone.
    bool Load(NOX::CEngine* engine, bool menu = true);
    // One frame: the flow's pending events, then the player's frame.
    void Update(float dt);
    // Takes the menu's movies down (the race's stay); the player stays, framing what is
    // left. Safe to repeat.
    void UnloadMenu();
    // Destroys the player and the flow and frees the options. Safe to repeat.
    void Unload();

    bool IsLoaded() const { return m_poPlayer != nullptr; }
    CQW_ZPlayer* GetPlayer() const { return m_poPlayer; }
    const CSampleMenuFlow& GetFlow() const { return m_oFlow; }
    // Whether a movie of the menu (not one of the race's) is playing.
    bool IsMenuShown() const;

    // The launcher's view factory: the race's movies get the game's overlay views, every
    // other movie a view that logs its events.
    static CQW_ZView* MakeView(CQW_ZFlashFile* movie, const char* name);

private:
    static void OnEnter(void* user, CSampleMenuFlow::EState state);
    // Whether the movie's view is one of the menu's (the factory's own).
    static bool IsMenuMovie(const CQW_ZFlashFile* movie);
    CQW_ZFlashFile* FirstMenuMovie() const;
    // The player's settings from the video mode, then the options and the pools.
    static void Configure(NOX::CEngine* engine);

    CQW_ZPlayer* m_poPlayer = nullptr;
    CSampleMenuFlow m_oFlow;
    // The file layer was put up here, and goes with the player.
    bool m_bInstalledFiles = false;
};
