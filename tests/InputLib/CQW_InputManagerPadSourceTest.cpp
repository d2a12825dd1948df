// The virtual pad reading the controllers through the engine's input manager.
#include <gtest/gtest.h>

#include "Core/NoxNew.h"
#include "InputLib/CQW_InputManagerPadSource.h"
#include "InputLib/CQW_VirtualPad.h"
#include "tests/Engine/Support/InputFixture.h"

namespace {

// Drives a CQW_VirtualPad from scripted or plugged controllers, through the engine's input manager
// and a CQW_InputManagerPadSource. The fixture joins pad, source and listener and makes page 0
// current; the first two tests bind elements on that page, step frames, then check values, key
// types or presses. The last test asks the source alone.
constexpr float kDt = 1.0f / 60.0f;

class PressCounter : public IObject {
public:
    void Execute(IObject*, int a, intptr_t b) override {
        // For other events b is not a message pointer (it can be a player number), so this check
        // must come before the cast.
        if (a != CQW_VirtualPad::eEVENT_INPUT) return;
        const SInputMessage* m = reinterpret_cast<const SInputMessage*>(b);
        if (!m->released && !m->repeat) ++m_iPresses;
    }
    int m_iPresses = 0;
};

class PadOverInputManager : public InputTest::InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        m_pPad = new (NOX::gmem, "", 0, "") CQW_VirtualPad;
        m_pListener = new (NOX::gmem, "", 0, "") PressCounter;
        m_pPad->AddListener(m_pListener);
        m_pPad->SetInputSource(&m_source);
        m_pPad->EnablePage(0, true);
        m_pPad->SetCurrentPage(0);
    }
    void TearDown() override {
        m_pPad->Release();
        m_pListener->Release();
    }
    // The engine's frame, then the game's.
    void Both() {
        // The pad resolves from what the input manager has already read; the other way round it
        // would lag a frame behind.
        Frame();
        m_pPad->ResolveInputs(kDt);
    }

    CQW_InputManagerPadSource m_source{&m_input};
    CQW_VirtualPad* m_pPad = nullptr;
    PressCounter* m_pListener = nullptr;
};

TEST_F(PadOverInputManager, RemoteButtonsPressTheElementsBoundToThem) {
    ASSERT_TRUE(m_pPad->SetBinding(0, 0, 24, 0, 0, NOX::INPUT_JOY_BUTT_0));  // A
    ASSERT_TRUE(m_pPad->SetElementDigital(0, 0, 24, true));
    // A frame with A still up makes player 0 usable first: a key already held at that moment sends
    // no press.
    Both();
    ASSERT_TRUE(m_pPad->IsPlayerActive(0));
    EXPECT_EQ(m_pPad->GetKeyType(0, 24), CQW_InputManagerPadSource::eKEY_BUTTON);
    Next("remote0 press A");
    Both();
    EXPECT_EQ(m_pPad->GetElement(0, 24)->m_fValue, 1.0f);
    EXPECT_EQ(m_pListener->m_iPresses, 1);
    // The remote goes away: the player with it.
    Next("remote0 probe none");
    Both();
    EXPECT_FALSE(m_pPad->IsPlayerActive(0));
}

TEST_F(PadOverInputManager, ADeviceCanReadAGameCubeController) {
    EXPECT_FALSE(m_source.SetController(4, 0));
    EXPECT_FALSE(m_source.SetController(1, 8));
    // Controller 5 is GameCube port 1, as 4 to 7 follow the four remotes; hence Plug(1, pad)
    // below.
    ASSERT_TRUE(m_source.SetController(1, 5));
    ASSERT_TRUE(m_pPad->SetBinding(0, 1, 9, 0, 1, NOX::INPUT_JOY_XH));
    Host::PadInput pad;
    pad.err = PAD_ERR_NONE;
    pad.stick[0] = 80;
    Plug(1, pad);
    Both();
    ASSERT_TRUE(m_pPad->IsPlayerActive(1));
    EXPECT_EQ(m_pPad->GetElement(1, 9)->m_fValue, 1.0f);
    EXPECT_EQ(m_pPad->GetKeyType(1, 9), CQW_InputManagerPadSource::eKEY_AXIS);
    EXPECT_EQ(m_source.GetKeyValue(1, NOX::INPUT_JOY_X), 1.0f);
    EXPECT_EQ(m_source.GetKeyValue(1, 250), 0.0f);  // no such input
}

TEST_F(PadOverInputManager, TheKeyboardAndMouseDevicesNeverExist) {
    EXPECT_TRUE(m_source.IsConnected(0));
    EXPECT_FALSE(m_source.IsConnected(1));  // remote 1 is not there
    EXPECT_FALSE(m_source.IsConnected(4));
    EXPECT_FALSE(m_source.IsConnected(5));
    EXPECT_FALSE(m_source.IsConnected(-1));
    // Controller -1 is accepted and leaves the device with none, though remote 0 is still there.
    ASSERT_TRUE(m_source.SetController(0, -1));
    EXPECT_FALSE(m_source.IsConnected(0));
}

}  // namespace
