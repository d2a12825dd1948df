// The base of every head-up view: a layout view bound to its player's car that turns
// three race actions of the player's "JoyGameScript" map into commands (camera back,
// camera cycle, pause), starts the race music and the replay recording, asks the flow
// for the pause menu ("OPTIONS") and loads the Nunchuk notice over the player's part of
// the screen.
#pragma once
#include <cstdint>

#include "Engine/Input/CInputManager.h"
#include "Main/Overlay/CQW_Layout.h"

class CAbsVehicleData;
class CQW_BaseVehicle;
class CQW_JukeBox;
struct SInputMessage;

class CQW_RaceOverprint : public CQW_Layout {
public:
    // A button counts as pressed above this value.
    static constexpr int kPressedValue = 32;
    static constexpr float kFirstRepeat = 0.15f;
    static constexpr float kNextRepeat = 0.05f;
    // The commands the three actions send.
    static constexpr int8_t kCommandPause = 24;
    static constexpr int8_t kCommandCameraBack = 31;
    static constexpr int8_t kCommandCameraCycle = 32;
    // The jukebox's usage during a race.
    static constexpr int32_t kGameUsage = 2;
    // The priority of the pause request.
    static constexpr int kPausePriority = 60;

    struct SInputElement {
        const NOX::CInputManager::Action* poAction;  // null when the map has none
        // The value while waiting for the button to be let go, -1 without an action,
        // 0 once armed.
        float fRestValue;
        float fRepeatTimer;
        bool bPressed;
    };

    explicit CQW_RaceOverprint(CQW_ZFlashFile* file);
    ~CQW_RaceOverprint() override;

    void InitWindow() override;
    void UninitWindow() override;
    void Frame(float dt) override;
    bool PreDraw(float dt) override;
    // A pad this movie needs went away: in a multiplayer race both pads drive the pause.
    void NotifyDisconnectedInput() override;
    // Registered with the race; no race event changes the view.
    void Execute(IObject* sender, int event, intptr_t data) override;
    // "OPTIONS" (priority 60) when the race runs, the movie has no transition waiting,
    // its navigation is active and no view transition is pending.
    virtual void GoToPause();

    void InitRaceInput();
    void ManageButtonInput(SInputElement* element, int8_t command, float dt);
    virtual void ParseInputCommand(int kind, const SInputMessage& message);

    CQW_BaseVehicle* GetVehicle() const { return m_poVehicle; }
    uint32_t GetPadNoticeHandle() const { return m_uiPadNotice; }
    const SInputElement& GetElement(int i) const { return m_aoInput[i]; }

    enum { eInput_CameraBack = 0, eInput_CameraCycle, eInput_Pause, kNumInputs };

protected:
    NOX::CInputManager* InputManager() const;

    CQW_BaseVehicle* m_poVehicle;
    CAbsVehicleData* m_poVehicleData;
    CQW_JukeBox* m_poJukeBox;
    bool m_bMusicStarted;
    SInputElement m_aoInput[kNumInputs];
    uint32_t m_uiPadNotice;
};
