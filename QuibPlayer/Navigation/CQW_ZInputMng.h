// The menu player's pad input: 36 named commands for each of 4 pads, read from the
// engine's action map "QUIB_MENU_SCRIPT", turned each frame into a short list of input
// messages (a press at once, a repeat after 0.15 s and then every 0.05 s, a release),
// with conflicting messages dropped. The movies' navigation managers read the list;
// they also file the pad-message requests that PadNotification shows as dialog movies
// when a pad that a menu needs is missing.
#pragma once
#include "InputLib/SInputMessage.h"
#include "Platform/Types.h"

namespace NOX {
class CInputManager;
}
class CQW_ZFlashFile;
class CQW_ZPlayer;
class CQW_VirtualPad;

class CQW_ZInputMng {
public:
    static constexpr int kPads = 4;
    static constexpr int kCommands = 36;
    static constexpr unsigned int kMaxMessages = 64;
    // A value above this is a press; 127 is full deflection.
    static constexpr s32 kPressThreshold = 32;
    static constexpr float kFirstRepeat = 0.15f;
    static constexpr float kNextRepeat = 0.05f;
    static const char kActionMapName[];

    // Command codes the navigation uses.
    enum ECommand {
        eCMD_POV_UP = 0, eCMD_POV_DOWN = 1, eCMD_POV_LEFT = 2, eCMD_POV_RIGHT = 3,
        eCMD_JOY1_UP = 6, eCMD_JOY1_DOWN = 7, eCMD_JOY1_LEFT = 8, eCMD_JOY1_RIGHT = 9,
        eCMD_LAST_DIRECTION = 17,
        eCMD_OK = 22, eCMD_CANCEL = 23, eCMD_START = 24, eCMD_BACK = 25,
        eCMD_BUTTON1 = 27, eCMD_BUTTON2 = 28,
    };

    struct SCommandInfo {
        const char* szAction;
        u8 ucCommand;
    };
    static const SCommandInfo s_asCommandInfo[kCommands];

    // The kinds of pad message, in the order of the requests and displays.
    enum EMessageKind { eMSG_SINGLE_PAD0 = 0, eMSG_ANY_PAD = 4, eMSG_ANOTHER_PAD = 5, eMSG_KINDS = 6 };

    // One kind of pad message asked for this frame.
    struct SPadRequest {
        u8 bActive;
        s32 iLayoutId;
        s32 iAreaIndex;
        s8 cPad;  // the missing pad of a single-pad request, -1 for none
    };
    // One kind of pad message on screen.
    struct SPadDisplay {
        CQW_ZFlashFile* poMovie;
        s32 iLayoutId;
        s32 iAreaIndex;
        u32 uiLoadIndex;  // the movie's, to know it again (or know it gone) by
    };

    CQW_ZInputMng();

    void SetPlayer(CQW_ZPlayer* player) { m_poPlayer = player; }
    CQW_ZPlayer* GetPlayer() const { return m_poPlayer; }
    void SetInputManager(NOX::CInputManager* input) { m_poInput = input; }
    NOX::CInputManager* GetInputManager() const { return m_poInput; }

    // Reads the pads and builds the frame's messages.
    void InitFrame(float dt);
    // Drops conflicting messages: the last step of InitFrame.
    void ResolveConflicts();
    // Reads the pad's connection again and binds its commands afresh: a command held at
    // this moment gives nothing until it has been let go. Pads outside 0 to 3: nothing.
    void ResetInput(int pad);
    // The command's value as a fraction of full deflection; 0 without an action, and for
    // a pad or command outside the tables.
    float GetKeyState(int pad, int command) const;
    // The default pads become that pad alone (another value: none).
    void SetEnabledOnlyDefPad(int pad);
    bool IsDefaultPad(int pad) const { return pad >= 0 && pad < kPads && m_abDefaultPads[pad]; }
    // Shows, moves and closes the pad-message movies for this frame's requests.
    void PadNotification();
    void FreeResources() {}
    void SetVirtualPad(CQW_VirtualPad*) {}

    // Whether the engine says the pad's controller of the menu map is connected.
    bool IsPadConnected(int pad) const;
    // The connection as InitFrame last read it.
    bool GetConnectedFlag(int pad) const { return pad >= 0 && pad < kPads && m_asPads[pad].bConnected; }

    u32 GetMessageCount() const { return m_uiMessageCount; }
    void SetMessageCount(u32 count) { m_uiMessageCount = count < kMaxMessages ? count : kMaxMessages; }
    const SInputMessage* GetMessages() const { return m_asMessages; }
    // Appends a message while fewer than 64 are stored (tests and game code).
    bool AddMessage(const SInputMessage& message);
    bool IsReady() const { return m_bReady != 0; }
    bool IsNotificationConfigured() const { return m_bNotificationConfigured != 0; }
    // Reads the options' pad managers again (after the options were loaded).
    void UpdateNotificationConfigured();

    SPadRequest& GetRequest(int kind) { return m_asRequests[kind]; }
    const SPadDisplay& GetDisplay(int kind) const { return m_asDisplays[kind]; }

    CQW_ZInputMng(const CQW_ZInputMng&) = delete;
    CQW_ZInputMng& operator=(const CQW_ZInputMng&) = delete;

private:
    struct SCommandState {
        const void* poAction;  // the engine's action, null when the map has none
        u32 uiSecond;          // only cleared
        float fLatch;
        float fRepeatTimer;
        u8 bPressed;
    };
    struct SPad {
        SCommandState asCommands[kCommands];
        u8 bConnected;
    };

    static s32 ActionValue(const void* action);
    void Append(s8 pad, u8 command, u8 repeat, u8 released);
    // Closes the display: its movie closes itself at its next frame.
    void CloseDisplay(SPadDisplay& display);
    // One step of PadNotification for a request and its display; lowerActive: a lower
    // pad's single-pad message is already active (single-pad step only).
    bool Step(int kind, bool lowerActive);
    void MoveToArea(CQW_ZFlashFile* movie, s32 layoutId, s32 area);

    CQW_ZPlayer* m_poPlayer;
    u32 m_uiMessageCount;
    SInputMessage m_asMessages[kMaxMessages];
    u8 m_abDefaultPads[kPads];
    u8 m_bReady;
    u8 m_bNotificationConfigured;
    SPadRequest m_asRequests[eMSG_KINDS];
    SPadDisplay m_asDisplays[eMSG_KINDS];
    NOX::CInputManager* m_poInput;
    SPad m_asPads[kPads];
};
