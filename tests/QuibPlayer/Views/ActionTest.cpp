// Movie actions on the main timeline and on a sprite's (a bookmark over the tag stream
// of a written DefineSprite): stepping, jumps, labels, play and stop, references, the
// queue, and GetURL's replacement of one movie by another.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Host/ByteOrder.h"
#include "QuibPlayer/Display/CQW_ZAllocator.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Parser/CQW_ZBinSpriteBookMark.h"
#include "QuibPlayer/Views/CQW_ZActionGetURL.h"
#include "QuibPlayer/Views/CQW_ZActionGoToFrame.h"
#include "QuibPlayer/Views/CQW_ZActionGoToLabel.h"
#include "QuibPlayer/Views/CQW_ZActionNextFrame.h"
#include "QuibPlayer/Views/CQW_ZActionPlay.h"
#include "QuibPlayer/Views/CQW_ZActionPrevFrame.h"
#include "QuibPlayer/Views/CQW_ZActionReference.h"
#include "QuibPlayer/Views/CQW_ZActionStop.h"
#include "QuibPlayer/Views/CQW_ZActionStopSounds.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"
#include "tests/QuibPlayer/Support/QuibTestSupport.h"

using namespace QuibTest;

namespace {

// Five frames f1 .. f5 at 10 frames a second; the first defines a sprite of four frames
// s1 .. s4.
const char kActionMovie[] =
    "header rate=10 characters=4\n"
    "DefineSprite id=1\n"
    "FrameLabel s1\nShowFrame\nFrameLabel s2\nShowFrame\nFrameLabel s3\nShowFrame\nFrameLabel s4\nShowFrame\n"
    "EndSprite\n"
    "FrameLabel f1\nShowFrame\nFrameLabel f2\nShowFrame\nFrameLabel f3\nShowFrame\n"
    "FrameLabel f4\nShowFrame\nFrameLabel f5\nShowFrame\n";

class Actions : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        pools = &player->GetAllocator();
        disc.Put("Menu\\act.vxf", Movie(kActionMovie));
    }

    // Starts the movie and places a sprite playing the written sprite's timeline.
    void Start() {
        const u32 index = player->Load("Menu\\act.vxf");
        movie = player->GetFile(index);
        ASSERT_NE(movie, nullptr);
        parser = movie->GetParser();
        // The DefineSprite tag: its body holds the id, the frame count and the stream.
        SQW_ZTagHeader tag{};
        ASSERT_TRUE(CQW_ZBinParser::ReadTagHeader(parser->GetFirstTag(), parser->GetImage() + parser->GetImageSize(),
                                                  &tag));
        ASSERT_EQ(tag.usCode, CQW_ZBinParser::eTAG_DEFINE_SPRITE);
        definition.usFrameCount = Host::LoadLE16(tag.pBody + 2);
        definition.pFirstTag = tag.pBody + 4;
        definition.pStreamEnd = tag.pBody + tag.uiLength;
        ASSERT_EQ(definition.usFrameCount, 4);
        sprite = pools->NewPlacedObj(1, nullptr, movie->GetDisplayList());
        sprite->SetLabel("spr");
        bookmark = pools->NewBookMark();
        bookmark->Set(&definition, sprite, "spr");
        sprite->SetBookMark(bookmark);
        sprite->Init();
    }
    // The timeline of the bookmark (null: the main one) shown up to that frame.
    void ShowUpTo(CQW_ZBinSpriteBookMark* timeline, int frame) {
        for (int i = 0; i < frame; ++i) parser->Parse(timeline);
    }
    int Frame(const CQW_ZBinSpriteBookMark* timeline) const {
        return timeline ? timeline->GetFrame() : parser->GetMainFrame();
    }
    bool Stopped(const CQW_ZBinSpriteBookMark* timeline) const {
        return timeline ? timeline->IsStopped() : parser->IsMainStopped();
    }
    void SetStopped(CQW_ZBinSpriteBookMark* timeline, bool stopped) {
        if (timeline) {
            timeline->SetStop(stopped);
        } else {
            parser->SetMainStopped(stopped);
        }
    }
    // The labels the view heard since the log was cleared.
    Log Labels() const {
        Log out;
        for (const std::string& e : log) {
            const size_t at = e.find("FrameLabel ");
            if (at != std::string::npos) out.push_back(e.substr(at + 11));
        }
        return out;
    }

    CQW_ZAllocator* pools = nullptr;
    CQW_ZFlashFile* movie = nullptr;
    CQW_ZBinParser* parser = nullptr;
    SQW_ZSpriteDef definition{};
    CQW_ZPlacedObj* sprite = nullptr;
    CQW_ZBinSpriteBookMark* bookmark = nullptr;
};

typedef std::function<CQW_ZAction*(CQW_ZAllocator*, CQW_ZBinSpriteBookMark*)> MakeAction;

CQW_ZAction* GoToLabel(CQW_ZAllocator* pools, CQW_ZBinSpriteBookMark* timeline, const char* label) {
    CQW_ZActionGoToLabel* action = pools->NewActionGoToLabel(timeline);
    action->SetLabel(label);
    return action;
}

TEST_F(Actions, StepsJumpsAndLabelsOnBothKindsOfTimeline) {
    const MakeAction next = [](CQW_ZAllocator* p, CQW_ZBinSpriteBookMark* t) {
        return p->NewAction<CQW_ZActionNextFrame>(t);
    };
    const MakeAction prev = [](CQW_ZAllocator* p, CQW_ZBinSpriteBookMark* t) {
        return p->NewAction<CQW_ZActionPrevFrame>(t);
    };
    auto goTo = [](u16 frame) {
        return MakeAction([frame](CQW_ZAllocator* p, CQW_ZBinSpriteBookMark* t) {
            return p->NewAction<CQW_ZActionGoToFrame>(t, frame);
        });
    };
    auto label = [](const char* text) {
        return MakeAction([text](CQW_ZAllocator* p, CQW_ZBinSpriteBookMark* t) { return GoToLabel(p, t, text); });
    };
    const MakeAction play = [](CQW_ZAllocator* p, CQW_ZBinSpriteBookMark* t) { return p->NewActionPlay(t); };
    const MakeAction stop = [](CQW_ZAllocator* p, CQW_ZBinSpriteBookMark* t) {
        return p->NewAction<CQW_ZActionStop>(t);
    };
    const struct {
        const char* what;
        bool onSprite;
        int from;
        bool stopped;
        MakeAction make;
        int to;
        Log labels;
        bool stoppedAfter;
    } rows[] = {
        {"next frame", false, 3, false, next, 4, {"f4"}, false},
        {"next frame on the last", false, 5, false, next, 5, {}, false},
        {"previous frame", false, 3, true, prev, 2, {"f2"}, true},
        {"previous frame before the first", false, 0, false, prev, 0, {}, false},
        {"go to a later frame, stopped", false, 1, true, goTo(4), 4, {"f4"}, true},
        {"go to an earlier frame, stopped", false, 4, true, goTo(2), 2, {"f2"}, true},
        {"go to a label", false, 2, false, label("F5"), 5, {"f5"}, false},
        {"go to a missing label", false, 2, true, label("f9"), 2, {}, true},
        {"play", false, 2, true, play, 2, {}, false},
        {"stop", false, 2, false, stop, 2, {}, true},
        {"sprite: next frame", true, 2, false, next, 3, {"s3"}, false},
        {"sprite: next frame on the last", true, 4, true, next, 4, {}, true},
        {"sprite: previous frame", true, 3, false, prev, 2, {"s2"}, false},
        {"sprite: previous frame before the first", true, 0, false, prev, 0, {}, false},
        {"sprite: go to a frame, stopped", true, 1, true, goTo(3), 3, {"s3"}, true},
        {"sprite: go to a label", true, 4, false, label("s2"), 2, {"s2"}, false},
        {"sprite: go to a missing label", true, 3, false, label("f2"), 3, {}, false},
        {"sprite: play", true, 1, true, play, 1, {}, false},
        {"sprite: stop", true, 1, false, stop, 1, {}, true},
    };
    for (const auto& r : rows) {
        Start();
        CQW_ZBinSpriteBookMark* timeline = r.onSprite ? bookmark : nullptr;
        if (r.onSprite) {
            ShowUpTo(nullptr, 1);
            ShowUpTo(timeline, r.from);
        } else {
            ShowUpTo(nullptr, r.from);
        }
        ASSERT_EQ(Frame(timeline), r.from) << r.what;
        SetStopped(timeline, r.stopped);
        const int mainFrame = parser->GetMainFrame();
        CQW_ZAction* action = r.make(pools, timeline);
        ASSERT_NE(action, nullptr);
        log.clear();
        EXPECT_EQ(action->DoAction(movie), 1) << r.what;
        EXPECT_EQ(Frame(timeline), r.to) << r.what;
        EXPECT_EQ(Labels(), r.labels) << r.what;
        EXPECT_EQ(Stopped(timeline), r.stoppedAfter) << r.what;
        if (r.onSprite) {
            // The main timeline stays where it was; a shown sprite frame waits one step
            // of the movie (a jump at least one game frame).
            EXPECT_EQ(parser->GetMainFrame(), mainFrame) << r.what;
            if (!r.labels.empty()) {
                EXPECT_FLOAT_EQ(bookmark->GetTime(), 0.1f) << r.what;
            }
        } else if (!r.labels.empty()) {
            // The movie's next frame is due at once.
            EXPECT_EQ(movie->GetFrameCountdown(), 0.0f) << r.what;
        }
        action->Release(movie);
        player->Unload(movie->GetLoadIndex());
        EXPECT_EQ(pools->CountInUse(), 0u) << r.what;
    }
}

TEST_F(Actions, AJumpOfASpriteWaitsAtLeastTheGamesFrame) {
    Start();
    player->Frame(0.25f);  // longer than the movie's step of 0.1 s
    CQW_ZAction* action = pools->NewAction<CQW_ZActionGoToFrame>(bookmark, static_cast<u16>(3));
    action->DoAction(movie);
    EXPECT_EQ(bookmark->GetFrame(), 3);
    EXPECT_FLOAT_EQ(bookmark->GetTime(), 0.25f);
    action->Release(movie);
}

// A button's action runs on the timeline of its reference; the reference goes after one
// run, the action stays with its button.
TEST_F(Actions, AReferenceRunsItsActionOnItsOwnTimeline) {
    Start();
    CQW_ZAction* owned = pools->NewActionPlay(nullptr);
    bookmark->SetStop(true);
    parser->SetMainStopped(true);
    movie->AddAction(pools->NewAction<CQW_ZActionReference>(bookmark, owned));
    const unsigned int before = pools->GetActionPool().CountInUse();
    player->Frame(0.1f);
    EXPECT_FALSE(bookmark->IsStopped());
    EXPECT_TRUE(parser->IsMainStopped());
    EXPECT_EQ(owned->GetTimeline(), bookmark);
    EXPECT_EQ(pools->GetActionPool().CountInUse(), before - 1);
    // Referenced again from the main timeline, the same action plays that one.
    movie->AddAction(pools->NewAction<CQW_ZActionReference>(nullptr, owned));
    player->Frame(0.1f);
    EXPECT_FALSE(parser->IsMainStopped());
    owned->Release(movie);
    EXPECT_EQ(pools->GetActionPool().CountInUse(), 0u);
}

TEST_F(Actions, APlayFollowedOnItsTimelineLeavesItToTheNextAction) {
    Start();
    parser->SetMainStopped(true);
    CQW_ZAction* play = pools->NewActionPlay(nullptr);
    CQW_ZAction* label = GoToLabel(pools, nullptr, "f3");
    // The player builds its actions with the flag clear.
    EXPECT_FALSE(label->IsFollow());
    play->SetNext(label);
    label->SetFollow(true);
    play->DoAction(movie);
    EXPECT_TRUE(parser->IsMainStopped());
    label->SetFollow(false);
    play->DoAction(movie);
    EXPECT_FALSE(parser->IsMainStopped());
    play->Release(movie);
    label->Release(movie);
}

// The label "FRM_NAV_EN" with the view's index, reached by a jump, queues a stop that
// runs in the same pass; actions from the engine allocator go back there.
TEST_F(Actions, AnActionQueuedWhileTheQueueRunsRunsInTheSameFrame) {
    disc.Put("Menu\\nav.vxf", Movie("FrameLabel f1\nShowFrame\nShowFrame\nFrameLabel FRM_NAV_EN2\nShowFrame\n"
                                    "FrameLabel f4\nShowFrame\n"));
    plan.index = 2;
    CQW_ZFlashFile* m = player->GetFile(player->Load("Menu\\nav.vxf"));
    ASSERT_NE(m, nullptr);
    player->Frame(0.04f);
    m->AddAction(GoToLabel(pools, nullptr, "FRM_NAV_EN2"));
    m->AddAction(NOX_NEW CQW_ZActionStopSounds(nullptr));
    player->Frame(0.04f);
    EXPECT_EQ(m->GetParser()->GetMainFrame(), 3);
    EXPECT_TRUE(m->GetParser()->IsMainStopped());
    EXPECT_EQ(m->GetFirstAction(), nullptr);
    EXPECT_EQ(pools->GetActionPool().CountInUse(), 0u);
    player->Frame(0.04f);
    EXPECT_EQ(m->GetParser()->GetMainFrame(), 3);
}

// Shown past its end, the main timeline ends the movie (no state machine): in the movie's
// frame it closes when the frame is over, the actions behind still running; run outside
// the frame, the action leaves the closed movie alone.
TEST_F(Actions, AFramePastTheEndLeavesNoFreedMovieInUse) {
    Start();
    player->Frame(0.1f);
    const u32 index = movie->GetLoadIndex();
    movie->AddAction(pools->NewAction<CQW_ZActionGoToFrame>(nullptr, static_cast<u16>(50)));
    movie->AddAction(pools->NewActionPlay(nullptr));
    movie->AddAction(pools->NewAction<CQW_ZActionNextFrame>(nullptr));
    player->Frame(0.1f);
    EXPECT_EQ(player->GetFile(index), nullptr);
    EXPECT_EQ(pools->CountInUse(), 0u);

    Start();
    player->Frame(0.1f);
    CQW_ZAction* action = pools->NewAction<CQW_ZActionGoToFrame>(nullptr, static_cast<u16>(50));
    EXPECT_EQ(action->DoAction(movie), 1);
    EXPECT_EQ(player->GetFirstFile(), nullptr);
    action->Release(nullptr);
    EXPECT_EQ(pools->CountInUse(), 0u);
}

// A hook bound to an object, logging its frames.
class FrameHook : public CQW_ZCallbackInterface {
public:
    explicit FrameHook(Log* log) : CQW_ZCallbackInterface("BTN_go"), m_log(log) {}
    void Frame(float) override { m_log->push_back("hook Frame"); }
    bool PreDraw(float) override { return true; }
    void PostDraw(float) override {}

private:
    Log* m_log;
};

class GetURL : public Actions {
protected:
    void SetUp() override {
        Actions::SetUp();
        for (const char* name : {"a", "b", "c", "d"}) {
            disc.Put(std::string("Menu\\") + name + ".vxf",
                     Movie(std::string("FrameLabel ") + name + "1\nShowFrame\nShowFrame\nShowFrame\n"));
        }
    }
    CQW_ZAction* NewGetURL(const char* url) {
        CQW_ZActionGetURL* action = pools->NewAction<CQW_ZActionGetURL>(nullptr);
        EXPECT_TRUE(action->Set(url, "_self"));
        return action;
    }
    // The entries of the log of the pass that the last Frame made.
    Log Pass() {
        Log out = log;
        log.clear();
        return out;
    }
};

TEST_F(GetURL, TheNewMovieTakesTheOldOnesPlaceAndFramesInTheSamePass) {
    plan.layers = {2, 2};
    const u32 a = player->Load("Menu\\a.vxf");
    const u32 c = player->Load("Menu\\c.vxf");
    CQW_ZFlashFile* old = player->GetFile(a);
    CQW_ZView* view = old->GetView();
    player->Frame(0.04f);
    old->AddAction(NewGetURL("Menu\\b.vxf"));
    log.clear();
    player->Frame(0.04f);
    CQW_ZFlashFile* replacement = player->GetFile(a);
    ASSERT_NE(replacement, nullptr);
    EXPECT_NE(replacement, old);
    EXPECT_STREQ(replacement->GetName(), "Menu\\b.vxf");
    EXPECT_EQ(replacement->GetLayer(), CQW_ZFlashFile::eLAYER_2);
    EXPECT_EQ(replacement->GetView(), view);
    EXPECT_EQ(view->GetFile(), replacement);
    // Put after the movie being framed next, the replacement played its first frame in
    // the same pass; the old movie closed without ending the view.
    EXPECT_EQ(PlayOrder(), (std::vector<u32>{c, a}));
    EXPECT_EQ(Pass(), (Log{"a.vxf#1 ChangedFile (closed)", "c.vxf#2 Frame", "a.vxf#1 FrameLabel b1", "a.vxf#1 Frame"}));
    EXPECT_EQ(pools->GetActionPool().CountInUse(), 0u);
}

TEST_F(GetURL, PutBeforeTheNextMovieTheReplacementWaitsForTheNextPass) {
    plan.layers = {1, 2};
    const u32 a = player->Load("Menu\\a.vxf");
    const u32 d = player->Load("Menu\\d.vxf");
    player->Frame(0.04f);
    player->GetFile(a)->AddAction(NewGetURL("Menu\\b.vxf"));
    log.clear();
    player->Frame(0.04f);
    EXPECT_EQ(PlayOrder(), (std::vector<u32>{a, d}));
    EXPECT_EQ(Pass(), (Log{"a.vxf#1 ChangedFile (closed)", "d.vxf#2 Frame"}));
    player->Frame(0.04f);
    EXPECT_EQ(Pass(), (Log{"a.vxf#1 FrameLabel b1", "a.vxf#1 Frame", "d.vxf#2 Frame"}));
}

// A movie that cannot be opened leaves the old one running with its view, and the view's
// interfaces bound to its objects go on working.
TEST_F(GetURL, AMissingMovieLeavesTheOldOneRunning) {
    const u32 a = player->Load("Menu\\a.vxf");
    CQW_ZFlashFile* old = player->GetFile(a);
    CQW_ZView* view = old->GetView();
    FrameHook hook(&log);
    CQW_ZPlacedObj* button = pools->NewPlacedObj(1, nullptr, old->GetDisplayList());
    button->SetLabel("BTN_go");
    button->Init();
    ASSERT_TRUE(hook.SetCallbackObj(button));
    player->Frame(0.04f);

    CQW_ZAction* action = NewGetURL("Menu\\missing.vxf");
    log.clear();
    EXPECT_EQ(action->DoAction(old), 0);
    EXPECT_EQ(Pass(), (Log{"a.vxf#1 ChangedFile (closed)", "a.vxf#1 ChangedFile Menu\\a.vxf"}));
    EXPECT_EQ(old->GetView(), view);
    EXPECT_EQ(view->GetFile(), old);
    EXPECT_FALSE(old->IsCloseRequested());
    action->Release(old);
    // Queued, it fails the same way.
    old->AddAction(NewGetURL("Menu\\missing.vxf"));
    player->Frame(0.04f);
    EXPECT_EQ(player->GetFile(a), old);
    EXPECT_EQ(PlayOrder(), (std::vector<u32>{a}));
    EXPECT_EQ(Seen("hook Frame").size(), 1u);
    EXPECT_TRUE(Seen("UninitWindow").empty());
    player->Frame(0.04f);
    EXPECT_EQ(Seen("hook Frame").size(), 2u);
    player->Unload(a);
    EXPECT_EQ(hook.GetCallbackObj(), nullptr);
}

TEST_F(GetURL, TextsAreKeptAndFreed) {
    CQW_ZActionGetURL* action = pools->NewAction<CQW_ZActionGetURL>(nullptr);
    EXPECT_EQ(action->GetURL(), nullptr);
    const std::string url = "Menu\\b.vxf";
    ASSERT_TRUE(action->Set(url.c_str(), nullptr));
    EXPECT_NE(action->GetURL(), url.c_str());
    EXPECT_STREQ(action->GetURL(), "Menu\\b.vxf");
    EXPECT_EQ(action->GetTarget(), nullptr);
    // Without a url nothing opens.
    ASSERT_TRUE(action->Set(nullptr, "_self"));
    const u32 a = player->Load("Menu\\a.vxf");
    EXPECT_EQ(action->DoAction(player->GetFile(a)), 0);
    action->Release(nullptr);
    EXPECT_EQ(pools->GetActionPool().CountInUse(), 0u);
}

}  // namespace
