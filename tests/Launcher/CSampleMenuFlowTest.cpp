// The launcher's flow around the sample menu: it starts in the menu state; "BTN_start"
// enters the world state and "BTN_quit" the quit state, each once, told to the owner;
// other events (the options page's "BTN_options", a movie's end) leave it in the menu.
#include <gtest/gtest.h>

#include <vector>

#include "FSMLib/CFSMMachine.h"
#include "Launcher/CSampleMenuFlow.h"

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
