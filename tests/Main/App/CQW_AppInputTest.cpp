// The menu map the application binds: player 0's remote and, beside it, the game
// controller in GameCube port 0 both reach the menu player's pad 0, with the same
// commands, a stick pushed up moving up on either.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Input/CInputManager.h"
#include "Platform/WPAD/WPAD.h"
#include "QuibPlayer/Navigation/CQW_ZInputMng.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "tests/Main/Support/AppRig.h"

using namespace AppTest;

namespace {

typedef CQW_ZInputMng Z;

class AppInput : public AppRig {
protected:
    void TearDown() override {
        if (m_app) {
            m_app->Release();
            delete m_app;
        }
        AppRig::TearDown();
    }
    // One frame of the controllers (remote 0 and GameCube port 0 as given) as the menus
    // read them: the input manager's frame, then the menu player's input.
    const Z& Frame(const Host::RemoteInput& remote, const Host::PadInput& pad) {
        Host::InputFeed::SetRemote(0, remote);
        Host::InputFeed::SetPad(0, pad);
        Host::StepRetrace();
        m_app->GetInputManagerPtr()->Update();
        Z& menus = m_app->GetQuibPlayer()->GetInputMng();
        // The menu player's frame empties the list once its movies have read it.
        menus.SetMessageCount(0);
        menus.InitFrame(1.0f / 60.0f);
        return menus;
    }
    static bool Pressed(const Z& menus, int command) {
        for (u32 i = 0; i < menus.GetMessageCount(); ++i) {
            const SInputMessage& m = menus.GetMessages()[i];
            if (m.pad == 0 && m.command == command && !m.released && !m.repeat) return true;
        }
        return false;
    }

    CQW_App* m_app = nullptr;
};

}  // namespace

TEST_F(AppInput, TheGameControllerBesideRemoteZeroReachesTheMenusAsTheRemoteDoes) {
    m_app = new CQW_App;
    IQW_App::s_poApp = m_app;
    m_app->Init();
    Host::RemoteInput rest;
    rest.probe = 0;
    rest.deviceType = WPAD_DEV_NUNCHUK;
    Host::PadInput plugged;
    plugged.err = PAD_ERR_NONE;
    // The port is recognised by the reset the controller reader asks for, then read.
    for (int i = 0; i < 3; ++i) Frame(rest, plugged);
    ASSERT_TRUE(m_app->GetQuibPlayer()->GetInputMng().GetConnectedFlag(0));

    struct Case {
        const char* what;
        Host::RemoteInput remote;
        Host::PadInput pad;
        int command, opposite;
    };
    std::vector<Case> cases;
    auto padCase = [&](const char* what, uint16_t buttons, int8_t y, int command, int opposite) {
        Case c{what, rest, plugged, command, opposite};
        c.pad.buttons = buttons;
        c.pad.stick[1] = y;
        cases.push_back(c);
    };
    auto remoteCase = [&](const char* what, uint32_t buttons, float y, int command, int opposite) {
        Case c{what, rest, plugged, command, opposite};
        c.remote.buttons = buttons;
        c.remote.stick[1] = y;
        cases.push_back(c);
    };
    padCase("pad A", PAD_BUTTON_A, 0, Z::eCMD_OK, Z::eCMD_CANCEL);
    padCase("pad B", PAD_BUTTON_B, 0, Z::eCMD_CANCEL, Z::eCMD_OK);
    padCase("pad START", PAD_BUTTON_START, 0, Z::eCMD_START, Z::eCMD_OK);
    padCase("pad cross up", PAD_BUTTON_UP, 0, Z::eCMD_POV_UP, Z::eCMD_POV_DOWN);
    padCase("pad stick up", 0, 127, Z::eCMD_JOY1_UP, Z::eCMD_JOY1_DOWN);
    padCase("pad stick down", 0, -128, Z::eCMD_JOY1_DOWN, Z::eCMD_JOY1_UP);
    remoteCase("remote A", WPAD_BUTTON_A, 0.0f, Z::eCMD_OK, Z::eCMD_CANCEL);
    remoteCase("Nunchuk stick up", 0, 1.0f, Z::eCMD_JOY1_UP, Z::eCMD_JOY1_DOWN);
    remoteCase("Nunchuk stick down", 0, -1.0f, Z::eCMD_JOY1_DOWN, Z::eCMD_JOY1_UP);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Z& menus = Frame(c.remote, c.pad);
        EXPECT_TRUE(Pressed(menus, c.command));
        EXPECT_FALSE(Pressed(menus, c.opposite));
        Frame(rest, plugged);  // let go
    }
}
