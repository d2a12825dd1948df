/*
 * Checks the listener's starting state, an enable mask that reads back exactly as set, and the one
 * shared instance behind TSingleton.
 */
#include <gtest/gtest.h>

#include "Core/TSingleton.h"
#include "Engine/System/CWIISystemListener.h"

TEST(CWIISystemListener, EveryRequestKindIsEnabledAtTheStartAndNoneIsPending) {
    NOX::CWIISystemListener listener;
    EXPECT_EQ(listener.GetEnabled(), 0xFFu);
    EXPECT_EQ(listener.GetRequests(), 0u);
    for (u32 mask : {0u, 0x08u, 0xF7u, 0xFFFFFFFFu}) {
        listener.SetEnabled(mask);
        EXPECT_EQ(listener.GetEnabled(), mask);
    }
}

TEST(CWIISystemListener, TheProgramHasOneListener) {
    NOX::CWIISystemListener* listener = NOX::TSingleton<NOX::CWIISystemListener>::GetInstance();
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(NOX::TSingleton<NOX::CWIISystemListener>::GetInstance(), listener);
    // The shared listener outlives this test, so its mask is put back for tests that run later in
    // the same process.
    u32 saved = listener->GetEnabled();
    listener->SetEnabled(0x13);
    EXPECT_EQ(NOX::TSingleton<NOX::CWIISystemListener>::GetInstance()->GetEnabled(), 0x13u);
    listener->SetEnabled(saved);
}
