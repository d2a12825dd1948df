// The common view's text functions: time strings, long time strings with the disc's
// separators, combined texts.
#include <gtest/gtest.h>

#include "Main/FrontEnd/CDUX_ZView.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"

using namespace MenuTest;

namespace {

// Checks the text functions of the common view against tables of inputs and expected strings. Time
// strings and combined texts come from static functions and need no movie. Long time strings
// depend on dictionaries, so their fixture loads an empty movie with a plain view and calls the
// function on that view. The derived fixture adds a dictionary for the same movie before the
// shared setup runs.
struct TimeCase {
    float seconds;
    bool hundredths, hours, compact;
    const char* text;
};

TEST(CreateTimeString, FormatsByTheFirstMatchingRow) {
    // Worked through: 83.456 is 1 minute, 23 seconds and 45 hundredths, cut and not rounded to 46.
    // 3725.5 is 3600 + 120 + 5.5, so 01:02:05 with hours. Compact drops the leading zero and a
    // minute part that is zero, but keeps the seconds at two digits after a minute: 65 gives 1:05.
    const TimeCase cases[] = {
        {83.456f, true, false, false, "01:23:45"},
        {83.456f, true, false, true, "1:23:45"},
        {5.5f, false, false, true, "5"},
        {5.5f, true, false, true, "5:50"},
        // Without hours the hour is dropped, not folded into the minutes.
        {3725.5f, false, false, false, "02:05"},
        {3725.5f, true, true, false, "01:02:05:50"},
        {3725.5f, false, true, false, "01:02:05"},
        {65.0f, false, false, true, "1:05"},
        // The sign is not shown.
        {-83.456f, true, false, false, "01:23:45"},
        {0.0f, false, false, false, "00:00"},
    };
    for (const TimeCase& c : cases) {
        EXPECT_EQ(Narrow(CDUX_ZView::CreateTimeString(c.seconds, c.hundredths, c.hours, c.compact)), c.text)
            << c.seconds << " " << c.hundredths << c.hours << c.compact;
    }
}

struct CombineCase {
    const QWchar* pattern;
    const QWchar* insert;
    const char* text;
};

TEST(CombineStr, ReplacesTheFirstSectionSignOnly) {
    // Without a sign the pattern comes back unchanged and the insert is not used. A second sign
    // stays in the text, narrowed to the byte A7.
    const CombineCase cases[] = {
        {u"Level \u00a7 reached", u"7", "Level 7 reached"},
        {u"\u00a7 of \u00a7", u"3", "3 of \xa7"},
        {u"no sign", u"7", "no sign"},
        {u"\u00a7", u"", ""},
    };
    for (const CombineCase& c : cases) EXPECT_EQ(Narrow(CDUX_ZView::CombineStr(c.pattern, c.insert)), c.text);
}

TEST(CombineStr, CutsWhatDoesNotFitTheSharedBuffer) {
    std::u16string longInsert(400, u'x');
    const QWchar* out = CDUX_ZView::CombineStr(u"<\u00a7>", longInsert.c_str());
    // The full text would be 402 characters. The result is one short of the buffer size because
    // the last cell holds the closing zero, which this length check also relies on.
    EXPECT_EQ(std::u16string(out).size(), static_cast<size_t>(CDUX_ZView::kTmpBufferSize - 1));
    EXPECT_EQ(out[0], u'<');
}

CQW_ZView* CommonFactory(CQW_ZFlashFile* file, const char*) { return NOX_NEW CDUX_ZView(file, nullptr); }

class LongTime : public MenuAppTest {
protected:
    void SetUp() override {
        factory = &CommonFactory;
        // Nothing tested here reads career data.
        withCareer = false;
        Serve("Menu\\plain.vxf", Movie("header rate=30\nDoAction Stop\nShowFrame\n"));
        MenuAppTest::SetUp();
        ASSERT_NE(player->Load("Menu\\plain.vxf"), 0u);
        Step();
        view = dynamic_cast<CDUX_ZView*>(player->GetFirstFile()->GetView());
        ASSERT_NE(view, nullptr);
    }
    CDUX_ZView* view = nullptr;
};

TEST_F(LongTime, ClampsEachPartTo99WithTheDiscsSeparators) {
    // In the last row the total is 400000 seconds. Taking off 99 hours leaves 43600, which is 726
    // minutes; 99 of them leave 37660 seconds, shown as 99.
    const struct {
        float seconds;
        const char* text;
    } cases[] = {
        {3725.5f, "01h02m05s"},
        {-3725.5f, "01h02m05s"},
        // 100 hours and 30 seconds: the hours stop at 99 and the rest overflows the minutes.
        {100.0f * 3600.0f + 30.0f, "99h60m30s"},
        {111.0f * 3600.0f + 6.0f * 60.0f + 40.0f, "99h99m99s"},
    };
    for (const auto& c : cases) EXPECT_EQ(Narrow(view->CreateLongTimeString(c.seconds)), c.text) << c.seconds;
}

// A movie with a dictionary of its own: its separators win, the missing one comes from
// the shared dictionaries.
class LongTimeOwnTexts : public LongTime {
protected:
    void SetUp() override {
        // Served before the base SetUp, since that loads the movie and the dictionary has to be
        // there by then.
        Serve("Menu\\Text\\plain.zti", Dictionary("HOUR_SEPARATOR\n  :\nMINUTE_SEPARATOR\n  '\n"));
        LongTime::SetUp();
    }
};

TEST_F(LongTimeOwnTexts, TakesTheMoviesOwnSeparatorsFirst) {
    // The colon and the apostrophe are the movie's own; the closing s is the shared one.
    EXPECT_EQ(Narrow(view->CreateLongTimeString(3725.5f)), "01:02'05s");
}

}  // namespace
