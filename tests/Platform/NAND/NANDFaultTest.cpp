/*
 * Injects faults into the rewriting of a file and checks that the old contents survive until a
 * close succeeds. The fixture points the flash folder at a temporary directory, starts the library
 * and plants save.bin; Rewrite then drives open, two writes and close under whichever fault the
 * test has set. The tests look at the directory itself to see the old or new bytes and any pending
 * copy left behind.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "Platform/NAND/NAND.h"
#include "Platform/NAND/NANDFault.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

namespace {

class NANDFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings->flashDir = m_flash.Path();
        ASSERT_EQ(NANDInit(), NAND_RESULT_OK);
        m_flash.WriteFile("save.bin", "previous contents");
    }
    // Faults are set through free functions and not on the fixture, so one that did not fire would
    // otherwise reach the next test.
    void TearDown() override { Host::NANDClearFaults(); }

    // Rewrites save.bin in two writes ("0123456789" and "abcdefghij") and closes it:
    // the close's result, or the write's when it came up short.
    s32 Rewrite() {
        NANDFileInfo info{};
        s32 r = NANDOpen("save.bin", &info, NAND_ACCESS_WRITE);
        if (r != NAND_RESULT_OK) return r;
        s32 first = NANDWrite(&info, "0123456789", 10);
        s32 second = NANDWrite(&info, "abcdefghij", 10);
        // Closes even after a short write, so the handle is released and the pending copy can be
        // dropped before the count is returned.
        s32 closed = NANDClose(&info);
        if (first != 10) return first;
        if (second != 10) return second;
        return closed;
    }
    int PendingCopies() {
        int n = 0;
        for (auto& e : std::filesystem::directory_iterator(m_flash.Path())) {
            // rfind with position 0 matches only at the start of the name, and the resulting bool
            // adds 0 or 1.
            n += e.path().filename().string().rfind(".rr-pending-", 0) == 0;
        }
        return n;
    }
    TestSupport::SettingsScope m_settings;
    TestSupport::TempDir m_flash;
};

}  // namespace

TEST_F(NANDFaultTest, PowerCutAtAnyByteLeavesTheOldFileAndAPendingCopyTheNextStartRemoves) {
    // The budgets fall before, inside and between the two writes. At 20 all the data are out but
    // the file has not yet been replaced, so the old contents must still be there.
    for (s64 cut : {0, 1, 9, 10, 11, 19, 20}) {
        SCOPED_TRACE(cut);
        // The cut kills a child process; the parent then sees what it left on disk and plays the
        // next start by calling NANDInit.
        EXPECT_EXIT(
            {
                Host::NANDSetPowerCut(cut);
                Rewrite();
                std::exit(0);  // not reached: every budget up to 20 ends at a write or the close
            },
            ::testing::KilledBySignal(SIGKILL), "");
        EXPECT_EQ(m_flash.ReadFile("save.bin"), "previous contents");
        EXPECT_EQ(PendingCopies(), 1);
        ASSERT_EQ(NANDInit(), NAND_RESULT_OK);
        EXPECT_EQ(PendingCopies(), 0);
    }
    // A budget beyond what is written cuts nothing.
    Host::NANDSetPowerCut(21);
    EXPECT_EQ(Rewrite(), NAND_RESULT_OK);
    EXPECT_EQ(m_flash.ReadFile("save.bin"), "0123456789abcdefghij");
}

TEST_F(NANDFaultTest, AShortWriteSpoilsTheRewriteAndTheOldContentsStay) {
    for (s64 budget : {0, 5, 10, 15}) {
        SCOPED_TRACE(budget);
        Host::NANDSetShortWrite(budget);
        // The first write takes up to 10 bytes of the budget: 5 makes it return 5, while 15 lets
        // it finish and makes the second return 15 - 10 = 5.
        s32 expected = budget < 10 ? static_cast<s32>(budget) : static_cast<s32>(budget - 10);
        EXPECT_EQ(Rewrite(), expected);
        EXPECT_EQ(m_flash.ReadFile("save.bin"), "previous contents");
        EXPECT_EQ(PendingCopies(), 0);
    }
    // The fault fires once.
    EXPECT_EQ(Rewrite(), NAND_RESULT_OK);
    EXPECT_EQ(m_flash.ReadFile("save.bin"), "0123456789abcdefghij");
}

TEST_F(NANDFaultTest, TheCloseOfASpoiledFileLetsItGoAndReportsCorrupt) {
    Host::NANDSetShortWrite(3);
    NANDFileInfo info{};
    ASSERT_EQ(NANDOpen("save.bin", &info, NAND_ACCESS_WRITE), NAND_RESULT_OK);
    EXPECT_EQ(NANDWrite(&info, "0123456789", 10), 3);
    EXPECT_EQ(NANDClose(&info), NAND_RESULT_CORRUPT);
    EXPECT_EQ(info.handle, 0);
    // The failed close has already given up the handle, so a second one finds nothing to close.
    EXPECT_EQ(NANDClose(&info), NAND_RESULT_INVALID);
    EXPECT_EQ(m_flash.ReadFile("save.bin"), "previous contents");
}

TEST_F(NANDFaultTest, AFailingCloseLeavesTheFileOpenAndUnchangedUntilClosedAgain) {
    Host::NANDSetFailingCloses(1);
    NANDFileInfo reader{};
    ASSERT_EQ(NANDOpen("save.bin", &reader, NAND_ACCESS_READ), NAND_RESULT_OK);
    // This close must not use up the single failure set above, which has to be left for the
    // writer.
    EXPECT_EQ(NANDClose(&reader), NAND_RESULT_OK);  // only closes that replace a file fail

    NANDFileInfo info{};
    ASSERT_EQ(NANDOpen("save.bin", &info, NAND_ACCESS_WRITE), NAND_RESULT_OK);
    ASSERT_EQ(NANDWrite(&info, "new", 3), 3);
    EXPECT_EQ(NANDClose(&info), NAND_RESULT_UNKNOWN);
    // The handle stays valid after this failure, which is what lets the same record be closed
    // again and the new contents take effect.
    EXPECT_NE(info.handle, 0);
    EXPECT_EQ(m_flash.ReadFile("save.bin"), "previous contents");
    EXPECT_EQ(NANDClose(&info), NAND_RESULT_OK);
    EXPECT_EQ(m_flash.ReadFile("save.bin"), "new");
}
