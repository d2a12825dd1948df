// One loaded menu movie: the link between a ".vxf" file and everything that plays it.
// It owns the movie's parser, its text dictionary ("Text\" beside the movie), its
// character table, its display list, its other managers and its queue of actions, holds
// the game's view of the movie, decides when the next frame of its main timeline is parsed, runs
// the actions that frame queued, and raises "MOVIEEND" towards the game's flow state
// machine when its main timeline is over.
//
// Movies are made with the engine allocator; the player creates, frames and closes them.
// A movie inside its own Frame is never destroyed under it: Close there only asks for
// the close, which happens once the frame has been counted.
#pragma once
#include "Platform/Types.h"

class CQW_ZAction;
class CQW_ZAllocator;
class CQW_ZBinParser;
class CQW_ZBinSpriteBookMark;
class CQW_ZCharacterMng;
class CQW_ZDisplayList;
class CQW_ZNavigationMng;
class CQW_ZPlayer;
class CQW_ZTextDictionary;
class CQW_ZSoundMng;
class CQW_ZTextureMng;
class CQW_ZTransitionMng;
class CQW_ZView;

class CQW_ZFlashFile {
public:
    // The most queued actions one frame runs; the rest wait for the next.
    static constexpr unsigned int kMaxActionsPerFrame = 256;

    // The movie's place in the play list: layer 0 first, layer 3 last.
    enum EQW_ZViewLayer {
        eLAYER_0 = 0,
        eLAYER_1 = 1,
        eLAYER_2 = 2,
        eLAYER_3 = 3,
    };

    // A closed movie of that player with that load index: visible, not frozen, not
    // resident, cleaning its characters and announcing its end, in layer 1.
    CQW_ZFlashFile(CQW_ZPlayer* player, u32 loadIndex);
    // A closed movie to replace another (a movie's GetURL action): the same player, load
    // index and layer; it takes the other's view over (the view hears of it through
    // ChangedFile), the rest as above.
    explicit CQW_ZFlashFile(CQW_ZFlashFile* replaced);
    ~CQW_ZFlashFile();

    // 1 when the movie is ready to play; 0 when its file could not be read or accepted.
    int Open(const char* name);
    // Stops the movie: it leaves the play list; a fresh movie is reset and destroyed, a
    // resident one rewound to its first frame. Inside the movie's Frame it only asks for
    // the close.
    void Close();
    // Releases everything Open made (the movie itself stays); harmless when repeated.
    void Reset();
    // One game frame of dt seconds: at most one frame of the main timeline, then the
    // queued actions, the placed objects, the view and the transitions.
    void Frame(float dt);
    // Parses the next frame of the main timeline; at its end raises the end event (or
    // the transition that waited for the exit animation) or closes the movie. 1 while
    // the movie goes on, 0 when it was closed.
    int Parse();
    // Stops every sound the movie plays.
    void StopSounds();
    // Appends an action to the end of the queue; it runs in this or the next frame.
    void AddAction(CQW_ZAction* action);
    // Releases every queued action bound to the sprite timeline (its sprite goes away);
    // the action running at the moment stays until it has run.
    void RemoveActions(const CQW_ZBinSpriteBookMark* timeline);
    // Reads the movie's dictionary again (after a change of language; a movie without
    // one stays without) and marks every text to be rebuilt from the new one. The old
    // dictionary lives on until the movie is reset: its static text blocks, entries
    // borrowing its strings and the screens' own pointers may still lead into it.
    void ReloadText();

    // The navigation's active flag: an inactive movie's buttons take no input.
    bool IsActive() const;
    void SetActive(bool active);

    CQW_ZFlashFile* GetNext() const { return m_poNext; }
    CQW_ZFlashFile* GetPrev() const { return m_poPrev; }
    CQW_ZPlayer* GetPlayer() const { return m_poPlayer; }
    CQW_ZBinParser* GetParser() const { return m_poParser; }
    CQW_ZNavigationMng* GetNavigationMng() const { return m_poNavigationMng; }
    CQW_ZTransitionMng* GetTransitionMng() const { return m_poTransitionMng; }
    CQW_ZTextDictionary* GetTextDictionary() const { return m_poTextDictionary; }
    CQW_ZCharacterMng* GetCharacterMng() const { return m_poCharacterMng; }
    CQW_ZDisplayList* GetDisplayList() const { return m_poDisplayList; }
    // The movie's hold on graphics libraries (its own, and those screens load into it).
    CQW_ZTextureMng* GetTextureMng() const { return m_poTextureMng; }
    CQW_ZSoundMng* GetSoundMng() const { return m_poSoundMng; }
    // The player's pools.
    CQW_ZAllocator* GetAllocator() const { return m_poAllocator; }
    CQW_ZView* GetView() const { return m_poView; }
    void SetView(CQW_ZView* view) { m_poView = view; }
    CQW_ZAction* GetFirstAction() const { return m_poActions; }

    u32 GetLoadIndex() const { return m_uiLoadIndex; }
    void SetLoadIndex(u32 index) { m_uiLoadIndex = index; }
    const char* GetName() const { return m_szName; }
    u32 GetFrameCount() const { return m_uiFrameCount; }
    float GetFrameRate() const { return m_fFrameRate; }
    float GetFrameCountdown() const { return m_fFrameCountdown; }
    void SetFrameCountdown(float seconds) { m_fFrameCountdown = seconds; }
    u32 GetFramesPlayed() const { return m_uiFramesPlayed; }
    bool IsVisible() const { return m_bVisible != 0; }
    void SetVisible(bool visible) { m_bVisible = visible ? 1 : 0; }
    bool IsFrozen() const { return m_bFrozen != 0; }
    void SetFrozen(bool frozen) { m_bFrozen = frozen ? 1 : 0; }
    bool IsMemoryResident() const { return m_bMemoryResident != 0; }
    void SetMemoryResident(bool resident) { m_bMemoryResident = resident ? 1 : 0; }
    bool GetCleanCharacters() const { return m_bCleanCharacters != 0; }
    void SetCleanCharacters(bool clean) { m_bCleanCharacters = clean ? 1 : 0; }
    bool GetNotifyEnd() const { return m_bNotifyEnd != 0; }
    // Set from construction: at the end of the main timeline the standard libraries'
    // sounds still playing are finished by the player (a button's press sound is not cut
    // off by the movie it closed); clear, every sound of the movie stops there.
    bool GetKeepSounds() const { return m_bKeepSounds != 0; }
    void SetKeepSounds(bool keep) { m_bKeepSounds = keep ? 1 : 0; }
    void SetNotifyEnd(bool notify) { m_bNotifyEnd = notify ? 1 : 0; }
    EQW_ZViewLayer GetLayer() const { return m_eLayer; }
    // Takes effect when the movie is next put into the play list.
    void SetLayer(EQW_ZViewLayer layer) { m_eLayer = layer; }
    // The movie closes at the end of its current frame.
    void RequestClose() { m_bCloseRequest = 1; }
    bool IsCloseRequested() const { return m_bCloseRequest != 0; }
    // Whether the movie replaced, in that pass of the player, a movie that had itself
    // been made in it.
    bool IsChainedInPass(u32 pass) const { return m_uiMadeInPass == pass && m_ucChain > 1; }
    // Whether the movie is inside its Frame.
    bool IsInFrame() const { return m_bInFrame != 0; }

    CQW_ZFlashFile(const CQW_ZFlashFile&) = delete;
    CQW_ZFlashFile& operator=(const CQW_ZFlashFile&) = delete;

private:
    friend class CQW_ZPlayer;

    // Back to the first frame, without its view or queued actions, ready to be started
    // again from memory.
    void Rewind();
    // Destroys every queued action.
    void ReleaseActions();
    // The countdown after it ran out: the next frame is due one step on from now; time
    // beyond one frame is dropped.
    void RestartCountdown();
    // Counts the frame and carries out a close asked for during it (the movie may be gone
    // afterwards).
    void EndFrame();

    CQW_ZFlashFile* m_poNext;
    CQW_ZFlashFile* m_poPrev;
    u32 m_uiLoadIndex;
    char* m_szName;
    u32 m_uiFrameCount;
    float m_fFrameRate;
    u8 m_bVisible;
    u8 m_bFrozen;
    CQW_ZPlayer* m_poPlayer;
    CQW_ZBinParser* m_poParser;
    CQW_ZView* m_poView;
    CQW_ZNavigationMng* m_poNavigationMng;
    CQW_ZTransitionMng* m_poTransitionMng;
    CQW_ZTextDictionary* m_poTextDictionary;
    // The dictionaries its reloads replaced.
    CQW_ZTextDictionary* m_poRetiredText;
    CQW_ZCharacterMng* m_poCharacterMng;
    CQW_ZDisplayList* m_poDisplayList;
    CQW_ZAllocator* m_poAllocator;
    CQW_ZAction* m_poRunningAction;
    float m_fFrameCountdown;
    u32 m_uiFramesPlayed;
    CQW_ZAction* m_poActions;
    u8 m_bCloseRequest;
    u8 m_bMemoryResident;
    u8 m_bCleanCharacters;
    u8 m_bNotifyEnd;
    u8 m_bKeepSounds = 1;
    EQW_ZViewLayer m_eLayer;
    u8 m_bInFrame;
    u32 m_uiMadeInPass;
    u8 m_ucChain;
    CQW_ZTextureMng* m_poTextureMng = nullptr;
    CQW_ZSoundMng* m_poSoundMng = nullptr;
};
