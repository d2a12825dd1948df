#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "Core/NoxNew.h"
#include "InputLib/CQW_VirtualPad.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The devices as a test sets them.
class CFakeSource : public IQW_VirtualPadSource {
public:
    void Update(float dt) override {
        ++m_iUpdates;
        m_fLastDt = dt;
    }
    bool IsConnected(int device) const override { return m_abConnected[device]; }
    float GetKeyValue(int device, int key) const override {
        m_Asked.push_back({device, key});
        auto it = m_Values.find({device, key});
        return it != m_Values.end() ? it->second : 0.0f;
    }
    int GetKeyType(int device, int key) const override {
        auto it = m_Types.find({device, key});
        return it != m_Types.end() ? it->second : 0;
    }
    void Set(int device, int key, float value) { m_Values[{device, key}] = value; }

    bool m_abConnected[kDeviceCount] = {};
    std::map<std::pair<int, int>, float> m_Values;
    std::map<std::pair<int, int>, int> m_Types;
    mutable std::vector<std::pair<int, int>> m_Asked;
    int m_iUpdates = 0;
    float m_fLastDt = 0.0f;
};

struct SHeard {
    int frame;
    int event;
    SInputMessage message;  // for event 1
    intptr_t player;        // for events 2 and 3
};

// Listens to the pad and notes what it hears, with the frame it heard it in.
class CListener : public IObject {
public:
    void Execute(IObject*, int a, intptr_t b) override {
        SHeard h{m_iFrame, a, {}, b};
        if (a == CQW_VirtualPad::eEVENT_INPUT) h.message = *reinterpret_cast<const SInputMessage*>(b);
        m_Heard.push_back(h);
    }
    std::vector<SHeard> Inputs() const {
        std::vector<SHeard> out;
        for (const SHeard& h : m_Heard)
            if (h.event == CQW_VirtualPad::eEVENT_INPUT) out.push_back(h);
        return out;
    }
    int m_iFrame = 0;
    std::vector<SHeard> m_Heard;
};

class CStopRecorder : public IQW_FeedBackDriver {
public:
    void StopDevice(int device) override { m_Stopped.push_back(device); }
    std::vector<int> m_Stopped;
};

class VirtualPadTest : public ::testing::Test {
protected:
    void SetUp() override {
        pad = new (NOX::gmem, "", 0, "") CQW_VirtualPad;
        listener = new (NOX::gmem, "", 0, "") CListener;
        pad->AddListener(listener);
        pad->SetInputSource(&source);
        pad->EnablePage(0, true);
        pad->SetCurrentPage(0);
    }
    void TearDown() override {
        pad->Release();
        listener->Release();
        CQW_VirtualPad::m_poFeedBackDriver = nullptr;
    }
    void Frame() {
        pad->ResolveInputs(kDt);
        ++listener->m_iFrame;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Player 0's element bound to controller 0's key, digital.
    void BindDigital(int element, int key) {
        ASSERT_TRUE(pad->SetBinding(0, 0, element, 0, 0, key));
        ASSERT_TRUE(pad->SetElementDigital(0, 0, element, true));
    }

    CFakeSource source;
    CQW_VirtualPad* pad = nullptr;
    CListener* listener = nullptr;
};

}  // namespace

// At 60 frames a second the timer is looked at before it is counted down: the press at
// once, the first repeat 11 frames later (0.15 s rounded up by one frame of look-up), then
// a repeat every 4 frames, and one release. Input scripts count frames on this rhythm.
TEST_F(VirtualPadTest, PressRepeatRelease) {
    BindDigital(24, 3);
    source.m_abConnected[0] = true;
    Frame();  // frame 0: the player becomes usable
    ASSERT_TRUE(pad->IsPlayerActive(0));

    source.Set(0, 3, 1.0f);
    Frames(30);  // frames 1 to 30: held for 0.5 s
    source.Set(0, 3, 0.0f);
    Frames(5);

    struct Want {
        int frame;
        int repeat;
        int released;
    };
    const Want want[] = {{1, 0, 0}, {12, 1, 0}, {16, 1, 0}, {20, 1, 0}, {24, 1, 0}, {28, 1, 0}, {31, 0, 1}};
    const std::vector<SHeard> heard = listener->Inputs();
    ASSERT_EQ(heard.size(), sizeof want / sizeof want[0]);
    for (size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].frame, want[i].frame) << i;
        EXPECT_EQ(heard[i].message.pad, 0);
        EXPECT_EQ(heard[i].message.command, 24);
        EXPECT_EQ(heard[i].message.repeat, want[i].repeat) << i;
        EXPECT_EQ(heard[i].message.released, want[i].released) << i;
    }
    EXPECT_EQ(pad->GetFrameCounter(), 36);
    EXPECT_EQ(source.m_iUpdates, 36);
    EXPECT_EQ(source.m_fLastDt, kDt);
}

TEST_F(VirtualPadTest, KeyHeldWhilePlayerBecomesUsableSendsNothing) {
    BindDigital(24, 3);
    source.Set(0, 3, 1.0f);
    Frames(2);  // no device: the player is not usable
    EXPECT_FALSE(pad->IsPlayerActive(0));
    EXPECT_TRUE(listener->m_Heard.empty());

    source.m_abConnected[0] = true;
    Frames(20);  // usable now, key still held
    ASSERT_EQ(listener->m_Heard.size(), 1u);
    EXPECT_EQ(listener->m_Heard[0].event, CQW_VirtualPad::eEVENT_PLAYER_USABLE);
    EXPECT_EQ(listener->m_Heard[0].player, 0);
    EXPECT_EQ(listener->m_Heard[0].frame, 2);

    source.Set(0, 3, 0.0f);
    Frames(2);  // let go: no release either, nothing was pressed
    EXPECT_TRUE(listener->Inputs().empty());
    source.Set(0, 3, 1.0f);
    Frame();
    ASSERT_EQ(listener->Inputs().size(), 1u);
    EXPECT_EQ(listener->Inputs()[0].frame, 24);
    EXPECT_EQ(listener->Inputs()[0].message.repeat, 0);
}

TEST_F(VirtualPadTest, PlayerUsabilityAndFeedbackDriver) {
    CStopRecorder driver;
    CQW_VirtualPad::m_poFeedBackDriver = &driver;
    // Element 0: controller 1 first, device 4 second. Element 1: no first binding (no key
    // needed). Element 2: empty first binding is enough even with a second one named.
    ASSERT_TRUE(pad->SetBinding(0, 0, 0, 0, 1, 5));
    ASSERT_TRUE(pad->SetBinding(0, 0, 0, 1, 4, 7));
    ASSERT_TRUE(pad->SetBinding(0, 0, 2, 1, 2, 1));
    Frame();
    EXPECT_FALSE(pad->IsPlayerActive(0));  // neither device 1 nor 4 connected

    source.m_abConnected[4] = true;  // the second binding satisfies element 0
    Frame();
    EXPECT_TRUE(pad->IsPlayerActive(0));
    EXPECT_FALSE(pad->IsPlayerActive(1));  // binds nothing: never usable

    source.m_abConnected[4] = false;
    Frame();
    EXPECT_FALSE(pad->IsPlayerActive(0));
    EXPECT_EQ(driver.m_Stopped, std::vector<int>({1}));  // element 0's first binding
    ASSERT_EQ(listener->m_Heard.size(), 2u);
    EXPECT_EQ(listener->m_Heard[0].event, CQW_VirtualPad::eEVENT_PLAYER_USABLE);
    EXPECT_EQ(listener->m_Heard[1].event, CQW_VirtualPad::eEVENT_PLAYER_UNUSABLE);
    EXPECT_EQ(listener->m_Heard[1].player, 0);

    // An empty binding after a named one does not satisfy: with element 3's first
    // binding on a missing device, the player is not usable.
    ASSERT_TRUE(pad->SetBinding(0, 0, 3, 0, 3, 0));
    source.m_abConnected[1] = true;
    Frame();
    EXPECT_FALSE(pad->IsPlayerActive(0));
    source.m_abConnected[3] = true;
    Frame();
    EXPECT_TRUE(pad->IsPlayerActive(0));

    // No page (or a page outside 0 and 1): nobody is usable.
    pad->SetCurrentPage(-1);
    Frame();
    EXPECT_FALSE(pad->IsPlayerActive(0));
    pad->SetCurrentPage(5);
    Frame();
    EXPECT_FALSE(pad->IsPlayerActive(0));
}

TEST_F(VirtualPadTest, ElementValues) {
    source.m_abConnected[0] = source.m_abConnected[1] = true;
    // Analog element 0: the first connected binding with a value other than 0.
    pad->SetBinding(0, 0, 0, 0, 2, 1);  // device 2 not connected
    pad->SetBinding(0, 0, 0, 1, 0, 1);
    pad->SetBinding(0, 0, 0, 2, 1, 1);
    // Digital element 1: every bound key down (0.01 or more).
    BindDigital(1, 2);
    pad->SetBinding(0, 0, 1, 1, 1, 2);
    // Digital element 2 bound to nothing: never pressed.
    pad->SetElementDigital(0, 0, 2, true);
    source.Set(2, 1, 0.9f);
    source.Set(0, 1, 0.0f);
    source.Set(1, 1, -0.25f);
    source.Set(0, 2, 0.01f);
    source.Set(1, 2, 0.009f);
    Frame();
    EXPECT_EQ(pad->GetElement(0, 0)->m_fValue, -0.25f);
    EXPECT_EQ(pad->GetElement(0, 1)->m_fValue, 0.0f);
    EXPECT_EQ(pad->GetElement(0, 2)->m_fValue, 0.0f);
    source.Set(1, 2, 0.01f);
    source.Set(0, 1, 0.5f);
    Frame();
    EXPECT_EQ(pad->GetElement(0, 0)->m_fValue, 0.5f);
    EXPECT_EQ(pad->GetElement(0, 0)->m_fPrevValue, -0.25f);
    EXPECT_EQ(pad->GetElement(0, 1)->m_fValue, 1.0f);
    Frames(30);
    for (const SHeard& h : listener->Inputs()) EXPECT_NE(h.message.command, 2);
}

// Axis 10 is built from halves 8 (negative) and 9 (positive); the half pressed more
// recently wins.
TEST_F(VirtualPadTest, CompositeAxes) {
    source.m_abConnected[0] = true;
    pad->SetBinding(0, 0, 8, 0, 0, 8);
    pad->SetBinding(0, 0, 9, 0, 0, 9);
    source.Set(0, 8, 0.7f);
    source.Set(0, 9, 0.4f);
    Frame();
    EXPECT_EQ(pad->GetElement(0, 10)->m_fValue, -0.7f);
    Frame();  // negative the frame before: now the positive half
    EXPECT_EQ(pad->GetElement(0, 10)->m_fValue, 0.4f);
    Frame();
    EXPECT_EQ(pad->GetElement(0, 10)->m_fValue, -0.7f);
    source.Set(0, 8, 0.0f);
    Frame();
    EXPECT_EQ(pad->GetElement(0, 10)->m_fValue, 0.4f);
    source.Set(0, 9, 0.0f);
    Frame();
    EXPECT_EQ(pad->GetElement(0, 10)->m_fValue, 0.0f);

    // The other three axes and their halves.
    const int axes[][3] = {{11, 7, 6}, {16, 14, 15}, {17, 13, 12}};
    for (const auto& a : axes) {
        pad->SetBinding(0, 0, a[1], 0, 0, a[1]);
        pad->SetBinding(0, 0, a[2], 0, 0, a[2]);
        source.Set(0, a[1], 0.6f);
        Frame();
        EXPECT_EQ(pad->GetElement(0, a[0])->m_fValue, -0.6f) << a[0];
        source.Set(0, a[1], 0.0f);
        source.Set(0, a[2], 0.3f);
        Frame();
        EXPECT_EQ(pad->GetElement(0, a[0])->m_fValue, 0.3f) << a[0];
        source.Set(0, a[2], 0.0f);
    }
}

// Negative values never press; the direction bit can only reach a release.
TEST_F(VirtualPadTest, NegativeValueReleasesWithDirectionBit) {
    source.m_abConnected[0] = true;
    pad->SetBinding(0, 0, 5, 0, 0, 5);
    Frame();
    source.Set(0, 5, 1.0f);
    Frame();
    source.Set(0, 5, -1.0f);
    Frames(3);
    const std::vector<SHeard> heard = listener->Inputs();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].message.command, 5);
    EXPECT_EQ(heard[0].message.released, 0);
    EXPECT_EQ(heard[1].message.command, 5 | SInputMessage::kNegative);
    EXPECT_EQ(heard[1].message.released, 1);
}

TEST_F(VirtualPadTest, KeyTypesAndKeyNumbers) {
    source.m_abConnected[0] = source.m_abConnected[1] = source.m_abConnected[4] = true;
    source.m_Types[{0, 3}] = 7;
    source.m_Types[{1, 2}] = 9;
    pad->SetBinding(0, 0, 0, 0, 2, 0);  // disconnected controller: the walk goes on
    pad->SetBinding(0, 0, 0, 1, 0, 3);
    pad->SetBinding(0, 0, 1, 0, 4, 3);  // a further device settles with 0
    pad->SetBinding(0, 0, 1, 1, 0, 3);
    pad->SetBinding(0, 0, 6, 0, 1, 2);  // axis 11 borrows element 6's type
    pad->SetBinding(0, 0, 2, 0, 0, 200);  // controller keys are signed: -56
    pad->SetBinding(0, 0, 3, 0, 4, 200);  // device 4's keys are unsigned
    Frame();
    EXPECT_EQ(pad->GetKeyType(0, 0), 7);
    EXPECT_EQ(pad->GetKeyType(0, 1), 0);
    EXPECT_EQ(pad->GetKeyType(0, 6), 9);
    EXPECT_EQ(pad->GetKeyType(0, 11), 9);
    EXPECT_EQ(pad->GetKeyType(0, 10), 0);

    source.m_Asked.clear();
    Frame();
    bool askedSigned = false, askedUnsigned = false;
    for (const auto& k : source.m_Asked) {
        askedSigned |= k == std::make_pair(0, -56);
        askedUnsigned |= k == std::make_pair(4, 200);
    }
    EXPECT_TRUE(askedSigned);
    EXPECT_TRUE(askedUnsigned);

    EXPECT_FALSE(pad->SetBinding(2, 0, 0, 0, 0, 0));
    EXPECT_FALSE(pad->SetBinding(0, 4, 0, 0, 0, 0));
    EXPECT_FALSE(pad->SetBinding(0, 0, 36, 0, 0, 0));
    EXPECT_FALSE(pad->SetBinding(0, 0, 0, 3, 0, 0));
    EXPECT_FALSE(pad->SetBinding(0, 0, 0, 0, 6, 0));
    EXPECT_FALSE(pad->SetBinding(0, 0, 0, 0, -2, 0));
}

TEST_F(VirtualPadTest, AttachmentsAndLatches) {
    source.m_abConnected[0] = true;
    pad->SetBinding(0, 0, 4, 0, 0, 4);
    CQW_VirtualPad::SVirtualKey keys[3] = {{0, 4}, {0, 4 | SInputMessage::kNegative}, {1, 4}};
    float plain[3] = {9, 9, 9};
    float latched[3] = {9, 9, 9};
    CQW_VirtualPad::SVirtualKey latchedKeys[3] = {{0, 4}, {0, 4}, {0, 4}};
    ASSERT_TRUE(pad->Attach(keys, plain, 3, false));
    ASSERT_TRUE(pad->Attach(latchedKeys, latched, 3, true));

    source.Set(0, 4, 0.8f);
    Frame();
    EXPECT_EQ(plain[0], 0.8f);
    EXPECT_EQ(plain[1], 0.8f);  // the direction bit is ignored
    EXPECT_EQ(plain[2], 0.0f);  // player 1 is not active
    EXPECT_EQ(latched[0], 0.0f);  // latched until the element reads exactly 0
    source.Set(0, 4, 0.0f);
    Frame();
    EXPECT_EQ(latched[0], 0.0f);
    source.Set(0, 4, 0.3f);
    Frame();
    EXPECT_EQ(latched[0], 0.3f);
    EXPECT_EQ(plain[0], 0.3f);

    // Keys outside the pad's players and elements output 0 instead of reading elsewhere.
    CQW_VirtualPad::SVirtualKey odd[2] = {{-1, 4}, {0, 0xBF}};
    float oddOut[2] = {9, 9};
    ASSERT_TRUE(pad->Attach(odd, oddOut, 2, false));
    Frame();
    EXPECT_EQ(oddOut[0], 0.0f);
    EXPECT_EQ(oddOut[1], 0.0f);
}

TEST_F(VirtualPadTest, DetachKeepsTheOthersInOrder) {
    CQW_VirtualPad::SVirtualKey k[9][1] = {};
    float out[9][1] = {};
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(pad->Attach(k[i], out[i], 1, false));
    EXPECT_FALSE(pad->Attach(k[8], out[8], 1, false));
    EXPECT_FALSE(pad->Attach(nullptr, out[8], 1, false));
    pad->Detach(nullptr);
    EXPECT_EQ(pad->GetAttachmentCount(), 0);
    EXPECT_FALSE(pad->Attach(k[0], out[0], 0, false));

    for (int i = 0; i < 3; ++i) pad->Attach(k[i], out[i], 1, true);
    pad->Detach(k[1]);
    ASSERT_EQ(pad->GetAttachmentCount(), 2);
    EXPECT_EQ(pad->GetAttachmentKeys(0), k[0]);
    EXPECT_EQ(pad->GetAttachmentKeys(1), k[2]);
    pad->Detach(k[7]);  // not attached: nothing changes
    EXPECT_EQ(pad->GetAttachmentCount(), 2);
    // The rest are freed with the pad (LeakSanitizer watches).
}

TEST_F(VirtualPadTest, WithoutSourceNobodyIsUsable) {
    pad->SetInputSource(nullptr);
    BindDigital(0, 0);
    Frames(3);
    EXPECT_FALSE(pad->IsPlayerActive(0));
    EXPECT_TRUE(pad->IsInitialised());
    EXPECT_TRUE(listener->m_Heard.empty());
    CQW_VirtualPad::PreInit();
}
