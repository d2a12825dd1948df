// Text entries: the changed flag's rules, own and borrowed buffers, and SetInteger.
#include <gtest/gtest.h>

#include <string>

#include "GenericLib/QWHash.h"
#include "QuibPlayer/Text/CQW_ZTextEntry.h"
#include "QuibPlayer/Text/QUIB.h"
#include "tests/QuibPlayer/Text/TextTestSupport.h"

using namespace QuibTest;

namespace {

const QWchar kHello[] = u"hello";
const QWchar kHelloAgain[] = u"hello";
const QWchar kLonger[] = u"a much longer text";

TEST(TextEntry, StartsChangedWithoutText) {
    CQW_ZTextEntry entry;
    EXPECT_EQ(entry.m_iTextId, 0);
    EXPECT_EQ(entry.m_usRow, 0);
    EXPECT_EQ(entry.m_usCapacity, 0);
    EXPECT_EQ(entry.m_pwszLiteral, nullptr);
    EXPECT_EQ(entry.m_bLiteral, 0);
    EXPECT_EQ(entry.m_bChanged, 1);
}

// Each row starts from a cleared flag (the displayer laid the text out) and applies one
// change; the table gives the flag and the buffer it ends with.
TEST(TextEntry, ChangedFlagRules) {
    enum Buffer { eOwn, eBorrowed, eKept };
    const struct {
        const char* what;
        void (*before)(CQW_ZTextEntry&);
        void (*change)(CQW_ZTextEntry&);
        bool changed;
    } kCases[] = {
        {"the same key and row again", [](CQW_ZTextEntry& e) { e.SetText("KEY", 1); },
         [](CQW_ZTextEntry& e) { e.SetText("key", 1); }, false},
        {"another row", [](CQW_ZTextEntry& e) { e.SetText("KEY", 1); }, [](CQW_ZTextEntry& e) { e.SetText("KEY", 2); },
         true},
        {"a key on a literal", [](CQW_ZTextEntry& e) { e.SetText(kHello, true); },
         [](CQW_ZTextEntry& e) { e.SetText("KEY", 0); }, true},
        {"the same borrowed pointer twice", [](CQW_ZTextEntry& e) { e.SetText(kHello, false); },
         [](CQW_ZTextEntry& e) { e.SetText(kHello, false); }, false},
        {"the same characters at another pointer, copied", [](CQW_ZTextEntry& e) { e.SetText(kHello, true); },
         [](CQW_ZTextEntry& e) { e.SetText(kHelloAgain, true); }, true},
        {"a literal on a key", [](CQW_ZTextEntry& e) { e.SetText("KEY", 0); },
         [](CQW_ZTextEntry& e) { e.SetText(kHello, false); }, true},
    };
    for (const auto& c : kCases) {
        CQW_ZTextEntry entry;
        c.before(entry);
        entry.m_bChanged = 0;
        c.change(entry);
        EXPECT_EQ(entry.m_bChanged != 0, c.changed) << c.what;
    }
}

TEST(TextEntry, BuffersAcrossKeysAndLiterals) {
    CQW_ZTextEntry entry;
    entry.SetText(kHello, true);
    ASSERT_EQ(entry.m_usCapacity, 6);
    const QWchar* buffer = entry.m_pwszLiteral;
    EXPECT_NE(buffer, kHello);
    EXPECT_EQ(Narrow(entry.GetText(static_cast<const CQW_ZTextMng*>(nullptr))), "hello");
    // A key keeps the buffer for later.
    entry.SetText("KEY", 3);
    EXPECT_EQ(entry.m_iTextId, static_cast<s32>(QBID("KEY")));
    EXPECT_EQ(entry.m_usRow, 3);
    EXPECT_EQ(entry.m_bLiteral, 0);
    EXPECT_EQ(entry.m_pwszLiteral, buffer);
    EXPECT_EQ(entry.m_usCapacity, 6);
    // A text that fits is copied into it; a longer one takes a new buffer of its size.
    entry.SetText(u"hi", true);
    EXPECT_EQ(entry.m_pwszLiteral, buffer);
    entry.SetText(kLonger, true);
    EXPECT_EQ(entry.m_usCapacity, 19);
    EXPECT_EQ(Narrow(entry.m_pwszLiteral), "a much longer text");
    // A borrowed literal frees the buffer and shares the pointer.
    entry.SetText(kHello, false);
    EXPECT_EQ(entry.m_usCapacity, 0);
    EXPECT_EQ(entry.m_pwszLiteral, kHello);
}

TEST(TextEntry, Assignment) {
    CQW_ZTextEntry own, borrowed, key;
    own.SetText(kLonger, true);
    borrowed.SetText(kHello, false);
    key.SetText("KEY", 2);

    // A borrowed literal assigned to an entry with its own buffer: freed, pointer shared.
    CQW_ZTextEntry target;
    target.SetText(kHello, true);
    target.m_bChanged = 0;
    borrowed.m_bChanged = 0;
    target.SetText(borrowed);
    EXPECT_EQ(target.m_usCapacity, 0);
    EXPECT_EQ(target.m_pwszLiteral, kHello);
    EXPECT_EQ(target.m_bChanged, 1);

    // An own literal into a smaller buffer: a buffer of the other's capacity.
    target.SetText(own);
    EXPECT_EQ(target.m_usCapacity, own.m_usCapacity);
    EXPECT_NE(target.m_pwszLiteral, own.m_pwszLiteral);
    EXPECT_EQ(Narrow(target.m_pwszLiteral), "a much longer text");
    // The same text into an equal buffer: unchanged.
    target.m_bChanged = 0;
    own.m_bChanged = 0;
    target.SetText(own);
    EXPECT_EQ(target.m_bChanged, 0);

    // A key: id, row and flag taken; the buffer stays.
    const QWchar* buffer = target.m_pwszLiteral;
    key.m_bChanged = 0;
    target.SetText(key);
    EXPECT_EQ(target.m_bChanged, 1);
    EXPECT_EQ(target.m_bLiteral, 0);
    EXPECT_EQ(target.m_usRow, 2);
    EXPECT_EQ(target.m_pwszLiteral, buffer);

    // The copy constructor never borrows.
    CQW_ZTextEntry copy(borrowed);
    EXPECT_NE(copy.m_pwszLiteral, kHello);
    EXPECT_EQ(Narrow(copy.m_pwszLiteral), "hello");
    EXPECT_EQ(copy.m_bChanged, 1);
}

TEST(TextEntry, SetInteger) {
    const struct {
        s32 value;
        u32 flags;
        s32 largest;
        const char* text;
    } kCases[] = {
        {-5, 0x100, 0, "-5"}, {5, 0x300, 0, "+5%"}, {0, 0x100, 0, "0"},
        {42, 0x200, 100, "42%"}, {-2147483647 - 1, 0x300, 0, "-2147483648%"},
        // A value beyond largest still gets the room it needs.
        {123456, 0x100, 9, "+123456"},
    };
    for (const auto& c : kCases) {
        CQW_ZTextEntry entry;
        entry.m_bChanged = 0;
        entry.SetInteger(c.value, c.flags, c.largest);
        EXPECT_EQ(Narrow(entry.m_pwszLiteral), c.text) << c.value;
        EXPECT_EQ(entry.m_bLiteral, 1);
        EXPECT_EQ(entry.m_bChanged, 1);
    }
    CQW_ZTextEntry sized;
    sized.SetInteger(7, 0x300, 100);
    EXPECT_EQ(sized.m_usCapacity, 6);  // "+100%" and the terminator
}

// SetInteger on an entry that borrows a text, or kept a small buffer, writes into a
// buffer of its own of the needed size, never into the literal it had.
TEST(TextEntry, SetIntegerNeverWritesIntoABorrowedOrSmallBuffer) {
    static const QWchar kReadOnly[] = u"ab";
    CQW_ZTextEntry borrowed;
    borrowed.SetText(kReadOnly, false);
    borrowed.SetInteger(-1234567, 0x200, 0);
    EXPECT_EQ(Narrow(kReadOnly), "ab");
    EXPECT_NE(borrowed.m_pwszLiteral, kReadOnly);
    EXPECT_EQ(Narrow(borrowed.m_pwszLiteral), "-1234567%");

    CQW_ZTextEntry small;
    small.SetText(u"x", true);
    ASSERT_EQ(small.m_usCapacity, 2);
    small.SetInteger(99999, 0x300, 0);
    EXPECT_GE(small.m_usCapacity, 8);
    EXPECT_EQ(Narrow(small.m_pwszLiteral), "+99999%");
}

// A text of 65535 characters or more does not fit the 16-bit capacity: it is cut.
TEST(TextEntry, AVeryLongCopiedTextIsCut) {
    std::u16string longText(70000, u'x');
    CQW_ZTextEntry entry;
    entry.SetText(longText.c_str(), true);
    EXPECT_EQ(entry.m_usCapacity, 65535);
    EXPECT_EQ(std::u16string(entry.m_pwszLiteral).size(), 65534u);
}

TEST(TextEntry, AllocateStringKeepsTheTextAndFlags) {
    CQW_ZTextEntry entry;
    entry.SetText(kHello, true);
    entry.m_bChanged = 0;
    entry.AllocateString(40);
    EXPECT_EQ(entry.m_usCapacity, 40);
    EXPECT_EQ(Narrow(entry.m_pwszLiteral), "hello");
    EXPECT_EQ(entry.m_bChanged, 0);
    entry.AllocateString(3);
    EXPECT_EQ(entry.m_usCapacity, 40);
}

}  // namespace
