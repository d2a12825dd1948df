// Timelines of written movies: one frame per Parse, the End tag, stopped timelines,
// jumps that replay without labels, label lookups, damaged streams and the reactions to
// the navigation labels.
#include <gtest/gtest.h>

#include <string>

#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Parser/CQW_ZBinSpriteBookMark.h"
#include "tests/QuibPlayer/Support/QuibTestSupport.h"

using namespace QuibTest;

namespace {

class Timeline : public PlayerTest {
protected:
    // Loads the movie and answers its parser.
    CQW_ZBinParser* Open(const std::string& source, const char* name = "Menu\\t.vxf") {
        disc.Put(name, Movie(source));
        index = player->Load(name);
        EXPECT_NE(index, 0u);
        CQW_ZFlashFile* movie = player->GetFile(index);
        return movie ? movie->GetParser() : nullptr;
    }
    // Parses n frames of the main timeline.
    void Play(CQW_ZBinParser* parser, int n) {
        for (int i = 0; i < n; ++i) parser->Parse(nullptr);
    }
    u32 index = 0;
};

TEST_F(Timeline, OneFramePerParseThenTheEnd) {
    CQW_ZBinParser* parser = Open(LabelledFrames(3));
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(parser->Parse(nullptr), 1);
    EXPECT_EQ(Seen("FrameLabel"), (Log{"t.vxf#1 FrameLabel f1"}));
    EXPECT_EQ(parser->Parse(nullptr), 2);
    EXPECT_EQ(parser->Parse(nullptr), 3);
    // On the End tag: -1, and nothing moves.
    EXPECT_EQ(parser->Parse(nullptr), -1);
    EXPECT_EQ(parser->Parse(nullptr), -1);
    EXPECT_EQ(parser->GetMainFrame(), 3);
    EXPECT_EQ(Seen("FrameLabel").size(), 3u);

    // A one-frame movie: 1, then the end.
    CQW_ZBinParser* single = Open(LabelledFrames(1), "Menu\\one.vxf");
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->Parse(nullptr), 1);
    EXPECT_EQ(single->Parse(nullptr), -1);
}

TEST_F(Timeline, AStoppedTimelineAnswersItsFrameAndMovesNothing) {
    CQW_ZBinParser* parser = Open(LabelledFrames(5));
    ASSERT_NE(parser, nullptr);
    Play(parser, 3);
    log.clear();
    parser->SetMainStopped(true);
    EXPECT_EQ(parser->Parse(nullptr), 3);
    EXPECT_EQ(parser->Parse(nullptr), 3);
    EXPECT_TRUE(log.empty());
    parser->SetMainStopped(false);
    EXPECT_EQ(parser->Parse(nullptr), 4);
}

TEST_F(Timeline, JumpsReplayWithoutLabels) {
    const struct {
        int from;        // frames parsed before the jump
        unsigned target;
        int next;        // the next Parse's answer
    } rows[] = {
        {5, 3, 3}, {4, 1, 1}, {4, 0, 1}, {0, 0, 1}, {4, 4, 5}, {4, 5, 5}, {2, 6, 6}, {4, 100, -1}, {9, 2, 2}, {8, 8, -1},
    };
    for (const auto& r : rows) {
        CQW_ZBinParser* parser = Open(LabelledFrames(8));
        ASSERT_NE(parser, nullptr);
        Play(parser, r.from);
        if (r.target == 0) parser->SetMainStopped(true);  // a jump plays the timeline again
        log.clear();
        parser->GoToFrame(r.target, nullptr);
        EXPECT_TRUE(log.empty()) << r.from << " -> " << r.target << ": " << (log.empty() ? "" : log[0]);
        EXPECT_FALSE(parser->IsMainStopped());
        EXPECT_EQ(parser->Parse(nullptr), r.next) << r.from << " -> " << r.target;
        if (r.next > 0) {
            EXPECT_EQ(log, (Log{"t.vxf#" + std::to_string(index) + " FrameLabel f" + std::to_string(r.next)}))
                << r.from << " -> " << r.target;
        }
        player->Unload(index);
    }
}

TEST_F(Timeline, LabelFrames) {
    CQW_ZBinParser* parser = Open(LabelledFrames(8) + "FrameLabel after\n");
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(parser->GetLabelFrame("f1", nullptr), 1);  // before the first ShowFrame
    EXPECT_EQ(parser->GetLabelFrame("f7", nullptr), 7);  // after the ShowFrame numbered 6
    EXPECT_EQ(parser->GetLabelFrame("F7", nullptr), 7);
    EXPECT_EQ(parser->GetLabelFrame("AFTER", nullptr), 9);
    EXPECT_EQ(parser->GetLabelFrame("f9", nullptr), -1);
    EXPECT_EQ(parser->GetLabelFrame("", nullptr), -1);
    EXPECT_EQ(Seen("FrameLabel").size(), 0u);  // a lookup reacts to nothing
}

// A sprite's timeline is played through its bookmark over its own stream: the main
// timeline does not move.
TEST_F(Timeline, SpriteBookmarksPlayTheirOwnStream) {
    CQW_ZBinParser* parser = Open(LabelledFrames(2));
    ASSERT_NE(parser, nullptr);
    const std::string stream = Movie(LabelledFrames(4)).substr(41);
    const u8* first = reinterpret_cast<const u8*>(stream.data());
    const SQW_ZSpriteDef definition = {4, first, first + stream.size()};
    CQW_ZBinSpriteBookMark bookmark;
    bookmark.Set(&definition, nullptr, "spr");
    EXPECT_EQ(bookmark.GetTime(), CQW_ZBinSpriteBookMark::kRewoundTime);
    EXPECT_EQ(parser->Parse(&bookmark), 1);
    EXPECT_EQ(parser->Parse(&bookmark), 2);
    EXPECT_EQ(parser->Parse(&bookmark), 3);
    EXPECT_EQ(parser->GetMainFrame(), 0);
    EXPECT_EQ(parser->GetCurrentSprite(), nullptr);
    EXPECT_EQ(parser->GetLabelFrame("F3", &bookmark), 3);
    bookmark.SetTime(0.5f);
    bookmark.SetStop(true);
    EXPECT_EQ(parser->Parse(&bookmark), 3);
    parser->GoToFrame(1, &bookmark);
    EXPECT_EQ(bookmark.GetTime(), CQW_ZBinSpriteBookMark::kRewoundTime);
    EXPECT_FALSE(bookmark.IsStopped());
    EXPECT_EQ(parser->Parse(&bookmark), 1);
    EXPECT_EQ(parser->Parse(&bookmark), 2);
    EXPECT_EQ(parser->Parse(&bookmark), 3);
    EXPECT_EQ(parser->Parse(&bookmark), 4);
    EXPECT_EQ(parser->Parse(&bookmark), -1);
    EXPECT_EQ(Seen("FrameLabel").size(), 7u);  // the sprite's labels reach the view too
}

// Damaged streams end where they stop making sense; nothing is read past a tag's body.
TEST_F(Timeline, DamagedStreamsEndInsideTheImage) {
    const struct {
        const char* name;
        std::string bytes;
        int parses[3];
        size_t labels;  // labels the view hears
    } rows[] = {
        // A tag whose body would pass the end of the file stands for the End tag.
        {"long", Movie("ShowFrame\ntag 200 length=1000 05000000\n"), {1, -1, -1}, 0},
        // The last frame lacks its ShowFrame: its tags are handed out, then the end.
        {"open", Movie("FrameLabel a\nShowFrame\nFrameLabel b\n"), {1, 1, -1}, 2},
        // A label whose count passes its tag names nothing.
        {"label", Movie("tag 43 0500616200\nShowFrame\n"), {1, -1, -1}, 0},
        // The End tag cut short, and no End at all.
        {"cut", Movie("ShowFrame\nShowFrame\n").substr(0, 41 + 20 + 3), {1, 2, -1}, 0},
        {"none", Movie("ShowFrame\n").substr(0, 41 + 10), {1, -1, -1}, 0},
        // A ShowFrame too short for its number counts on from the last frame.
        {"short", Movie("ShowFrame\ntag 1 0500\nShowFrame 7\n"), {1, 2, 7}, 0},
    };
    for (const auto& r : rows) {
        const std::string name = std::string("Menu\\") + r.name + ".vxf";
        disc.Put(name, r.bytes);
        const u32 i = player->Load(name.c_str());
        ASSERT_NE(i, 0u) << r.name;
        CQW_ZBinParser* parser = player->GetFile(i)->GetParser();
        log.clear();
        for (int expected : r.parses) EXPECT_EQ(parser->Parse(nullptr), expected) << r.name;
        EXPECT_EQ(Seen("FrameLabel").size(), r.labels) << r.name;
        EXPECT_EQ(parser->GetLabelFrame("a", nullptr), r.labels ? 1 : -1) << r.name;
        parser->GoToFrame(50, nullptr);
        EXPECT_EQ(parser->Parse(nullptr), -1) << r.name;
        player->Unload(i);
    }
}

// The navigation labels: "FRM_NAV_DIS" locks, "FRM_NAV_EN" unlocks; followed by the
// view's index it also stops the movie on its frame. The view hears every label.
TEST_F(Timeline, NavigationLabels) {
    const struct {
        const char* label;
        int viewIndex;  // -2: no view
        bool locked;
        bool stopped;
    } rows[] = {
        {"FRM_NAV_EN", -1, false, false}, {"frm_Nav_En", 3, false, false}, {"FRM_NAV_EN2", 2, false, true},
        {"FRM_NAV_EN2", 3, true, false},  {"FRM_NAV_EN2", -2, false, false}, {"Frm_Nav_Dis", 2, true, false},
        {"FRM_NAV_ENTER", 0, false, true},  // a rest that is no number reads as 0
    };
    int n = 0;
    for (const auto& r : rows) {
        const std::string name = "nav" + std::to_string(n++) + ".vxf";
        plan.viewless.clear();
        if (r.viewIndex == -2) plan.viewless.push_back(name);
        plan.index = r.viewIndex;
        disc.Put("Menu\\" + name, Movie(std::string("FrameLabel FRM_NAV_DIS\nShowFrame\nFrameLabel ") + r.label +
                                        "\nShowFrame\nShowFrame\n"));
        const u32 i = player->Load(("Menu\\" + name).c_str());
        ASSERT_NE(i, 0u);
        CQW_ZFlashFile* movie = player->GetFile(i);
        player->Frame(0.1f);
        EXPECT_TRUE(movie->GetNavigationMng()->IsLocked()) << r.label;
        log.clear();
        player->Frame(0.1f);
        EXPECT_EQ(movie->GetNavigationMng()->IsLocked(), r.locked) << r.label << " " << r.viewIndex;
        EXPECT_EQ(movie->GetParser()->IsMainStopped(), r.stopped) << r.label << " " << r.viewIndex;
        player->Frame(0.1f);
        EXPECT_EQ(movie->GetParser()->GetMainFrame(), r.stopped ? 2 : 3) << r.label;
        if (r.viewIndex != -2) {
            EXPECT_EQ(Seen("FrameLabel"), (Log{name + "#" + std::to_string(i) + " FrameLabel " + r.label}));
        }
        player->Unload(i);
    }
}

}  // namespace
