// The sample race tool's flow around the sample menu: it starts in the menu state; "BTN_start"
// enters the world state and "BTN_quit" the quit state, each once, told to the owner;
// other events (the options page's "BTN_options", a movie's end) leave it in the menu;
// the race's "OPTIONS" is logged and leaves the flow where it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FSMLib/CFSMMachine.h"
#include "tools/samplerace/CSampleMenuFlow.h"
#include "tests/Support/LogCapture.h"

namespace {

void Record(void* user, CSampleMenuFlow::EState state) {
    static_cast<std::vector<CSampleMenuFlow::EState>*>(user)->push_back(state);
}

struct Case {
    const char* event;
    CSampleMenuFlow::EState state;
};

}  // namespace

TEST(CSampleMenuFlow, StartAndQuitLeaveTheMenuOtherEventsDoNot) {
    const Case cases[] = {{"BTN_start", CSampleMenuFlow::eSTATE_WORLD},
                          {"btn_QUIT", CSampleMenuFlow::eSTATE_QUIT},
                          {"BTN_options", CSampleMenuFlow::eSTATE_MENU},
                          {"MOVIEEND", CSampleMenuFlow::eSTATE_MENU}};
    for (const Case& c : cases) {
        std::vector<CSampleMenuFlow::EState> entered;
        CSampleMenuFlow flow;
        ASSERT_TRUE(flow.Build(&Record, &entered));
        ASSERT_EQ(entered, std::vector<CSampleMenuFlow::EState>{CSampleMenuFlow::eSTATE_MENU}) << c.event;
        ASSERT_TRUE(flow.GetMachine()->SetEvent(c.event, CQW_FSMTag::eEVENT_PRIORITY_HIGH, 0));
        flow.Tick();
        EXPECT_EQ(flow.GetState(), c.state) << c.event;
        const size_t expected = c.state == CSampleMenuFlow::eSTATE_MENU ? 1u : 2u;
        ASSERT_EQ(entered.size(), expected) << c.event;
        EXPECT_EQ(entered.back(), c.state) << c.event;
        // Nothing more happens without another event.
        flow.Tick();
        EXPECT_EQ(entered.size(), expected) << c.event;
    }
}

// The race overlay's pause request, in the menu and in the world: logged, and the flow
// stays where it is without entering its state again.
TEST(CSampleMenuFlow, ThePauseRequestIsLoggedAndGoesNowhere) {
    for (const bool inWorld : {false, true}) {
        std::vector<CSampleMenuFlow::EState> entered;
        CSampleMenuFlow flow;
        ASSERT_TRUE(flow.Build(&Record, &entered));
        if (inWorld) {
            ASSERT_TRUE(flow.GetMachine()->SetEvent("BTN_start", CQW_FSMTag::eEVENT_PRIORITY_HIGH, 0));
            flow.Tick();
        }
        const CSampleMenuFlow::EState state = flow.GetState();
        const size_t before = entered.size();
        TestSupport::LogCapture capture;
        ASSERT_TRUE(flow.GetMachine()->SetEvent("OPTIONS", CQW_FSMTag::eEVENT_PRIORITY_HIGH, 0));
        flow.Tick();
        EXPECT_NE(capture.Text().find("the race asks for its pause menu (OPTIONS)"), std::string::npos) << inWorld;
        EXPECT_EQ(flow.GetState(), state) << inWorld;
        EXPECT_EQ(entered.size(), before) << inWorld;
    }
}
