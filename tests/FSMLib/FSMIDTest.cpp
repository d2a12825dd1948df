#include <gtest/gtest.h>

#include <string>

#include "FSMLib/FSMID.h"

TEST(FSMID, KnownValues) {
    EXPECT_EQ(FSMID(""), 0xCFCFCFD0u);
    EXPECT_EQ(FSMID(nullptr), 0xCFCFCFD0u);
    EXPECT_EQ(FSMID("ABCD"), 0x14131211u);
    EXPECT_EQ(FSMID("abcd"), 0x14131211u);
    EXPECT_EQ(FSMID("ABCDE"), 0x714920ECu);
    EXPECT_EQ(FSMID("abcde"), FSMID("AbCdE"));
    EXPECT_NE(FSMID("PROCEED"), FSMID("BACK"));
}

// Names of 128 characters and more used to be copied whole into a 128-byte buffer, and
// the look at the byte after the last word read past it.
TEST(FSMID, OnlyTheFirst128CharactersCount) {
    std::string a(kFSMIDMaxName, 'q');
    std::string b = a + "tail";
    EXPECT_EQ(FSMID(a.c_str()), FSMID(b.c_str()));
    std::string c = a;
    c[kFSMIDMaxName - 1] = 'r';
    EXPECT_NE(FSMID(a.c_str()), FSMID(c.c_str()));
    std::string longer(1000, 'z');
    EXPECT_EQ(FSMID(longer.c_str()), FSMID(longer.substr(0, kFSMIDMaxName).c_str()));
}
