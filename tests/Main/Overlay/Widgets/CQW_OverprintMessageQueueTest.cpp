// The overlay message queue over the career head-up view on the oval, on the lockstep
// clock: race events of the human car become messages that merge, wait, expire and show
// one at a time by priority; the five texts follow the shown message; the XP is the
// career's product; the pool and the formatted texts are bounded. The properties file's
// reader is tested on its own over served XML text.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GenericLib/QWString.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_Team.h"
#include "Main/Overlay/Widgets/CQW_OverprintMessageProperties.h"
#include "Main/Overlay/Widgets/CQW_OverprintMessageQueue.h"
#include "GenericLib/QWHash.h"
#include "tests/GameLib/Rigs/XmlFilesTest.h"
#include "tests/Main/Overlay/OverlayRig.h"
#include "Main/Overlay/Hud/CQW_ZVGOCareer.h"
#include "tests/Main/Support/WidgetsOverprint.h"
#include "tests/Support/AllocationCount.h"

namespace {

using OverlayTest::OverlayRig;
using Q = CQW_OverprintMessageQueue;
namespace K = OverprintMessages;

// The season that Open and the layout test below both select and race, so the career race read for
// XP is from the season being driven.
constexpr int kSeason = 0;
constexpr float kDt = 1.0f / 60.0f;
// Longer than the XP text's field: the unit is cut with the number.
constexpr const char* kUnit = "EXPERIENCE POINTS";

// Indexed by message kind: Event(kind) fires the race event standing at that place. A kind moved
// in K has to be moved here, in kEntries and in the seconds of the XP test as well.
const int kEvents[K::kKinds] = {CAbsRace::eEvent_CleanLap,     CAbsRace::eEvent_LeadLost,
                                CAbsRace::eEvent_RecordLap,    CAbsRace::eEvent_Intimidation,
                                CAbsRace::eEvent_Overtake,     CAbsRace::eEvent_CunningOvertake,
                                CAbsRace::eEvent_KnockOut,     CAbsRace::eEvent_Slipstream};
// Where each kind's figures stand in the career's XP row and in a team's afXPMult, in the order of
// kEvents. The places are not simply kind + 9: 15 is skipped, so the last two kinds, 6 and 7, read
// 16 and 17.
const int kEntries[K::kKinds] = {9, 10, 11, 12, 13, 14, 16, 17};

class MessageQueue : public OverlayRig {
protected:
    void SetUp() override {
        std::string dictionary = "OVERPRINT_MESSAGES\n";
        // A message's row is its kind, which the overtake test checks through m_usRow. Rows 0 to 8
        // are filled here, and the long unit follows as row 9.
        for (int row = 0; row < 9; ++row) dictionary += "  MESSAGE " + std::to_string(row) + "\n";
        dictionary += std::string("  ") + kUnit + "\n";
        Serve("Menu\\Text\\X2_Career.zti", MenuTest::Dictionary(dictionary));
        OverlayRig::SetUp();
        Replace(OverlayTest::kWidgetsMovie, MenuTest::Movie(OverlayTest::WidgetsMovie()));
    }
    void TearDown() override {
        // The driver belongs to the model while m_team is a member of this fixture, so the saved
        // team goes back before the fixture dies; otherwise the driver would keep a pointer to a
        // destroyed team. m_driver is null if Open gave up before finding one.
        if (m_driver) m_driver->SetTeam(m_savedTeam);
        OverlayRig::TearDown();
    }
    // The view open on a season race; with teamMult other than 1, the player's driver
    // is in a team that multiplies every event's XP by it.
    bool Open(float teamMult = 1.0f) {
        // Each stage that fails ends Open with false, which is why the tests assert on it before
        // touching view, queue or career: those stay null until their stage is reached.
        if (!OverlayTest::OverlayRace::Select(*model, kSeason, false)) return false;
        career = model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace();
        m_driver = career->GetPlayerDriver();
        if (!m_driver) return false;
        m_savedTeam = m_driver->GetTeam();
        // Every entry gets the same factor, so the multiplier applies whichever entry a kind reads
        // through kEntries.
        for (float& m : m_team.afXPMult) m = teamMult;
        m_team.iTextRow = 2;
        // A factor of 1 means no team at all, not a team that multiplies by 1. The team is set
        // before the race and the view open, because the team test expects the team's text to be
        // bound to row 2 as soon as Open returns.
        m_driver->SetTeam(teamMult == 1.0f ? nullptr : &m_team);
        Race(kSeason, false, 6, 0x1);
        if (!OpenMain()) return false;
        Step(1);
        view = SlotView<CQW_ZVGOCareer>(0);
        if (!view) return false;
        queue = &view->GetQueue();
        queue->SetDisplay(true);
        return queue->IsEnabled();
    }
    // The queue hears the event during the call: tests read Waiting() or the shown count straight
    // afterwards, with no frame between. Car 0 is the human's, and events of car 1 are expected to
    // be ignored.
    void Event(int kind, int car = 0) { race.Fire(kEvents[kind], race.Car(car)); }
    // The queue alone, on its own clock.
    void Frames(float seconds) {
        // Zero seconds still runs one frame, which is how tests advance by a single step. Other
        // times are rounded to the nearest frame: 1 second gives 60.5, cut to 60 frames, and 2 *
        // kDt gives 2.5, cut to 2. Neither the race nor the view is stepped.
        for (int f = 0, n = seconds > 0 ? static_cast<int>(seconds / kDt + 0.5f) : 1; f < n; ++f) queue->Frame(kDt);
    }
    // -1 stands for an empty screen, so it can be compared with kinds, which start at 0.
    int Shown() const { return queue->GetShown() ? queue->GetShown()->iKind : -1; }
    std::vector<int> Waiting() const {
        std::vector<int> kinds;
        // Follows the queue's own links, so the kinds come in list order, which is order of
        // arrival and not of priority.
        for (const CQW_OverprintMessage* m = queue->GetFirstWaiting(); m; m = m->poNext) kinds.push_back(m->iKind);
        return kinds;
    }
    CQW_ZPlacedObj* Obj(int text) { return queue->GetText(text).GetCallbackObj(); }
    // A text with no object bound counts as hidden, so a check for false alone does not prove that
    // the text was found in the movie.
    bool Visible(int text) { return Obj(text) && Obj(text)->IsVisible(); }
    std::string Buffer(int text) { return MenuTest::Narrow(queue->GetBuffer(text)); }
    // The XP of one event of the kind, as the career computes it in single precision.
    int XP(int kind) const {
        const int entry = kEntries[kind];
        const CQW_RPG_Team* team = m_driver->GetTeam();
        const float t = team ? team->afXPMult[entry] : 1.0f;
        // The factors are multiplied in float and the product is cut to an int once, at the end.
        // Changing the order or the precision could move a result across a whole number and make
        // it differ from the queue's.
        return static_cast<int>(static_cast<float>(career->GetXPRow()[entry]) * m_driver->GetXPMult() *
                                career->GetInGameXPMult() * t);
    }
    CQW_PlayComponent* Play() { return race.race->GetBaseVehicleMng()->GetVehicle(0)->GetPlayComponent(); }

    CQW_ZVGOCareer* view = nullptr;
    Q* queue = nullptr;
    CQW_RPG_Race* career = nullptr;

private:
    CQW_RPG_Driver* m_driver = nullptr;
    CQW_RPG_Team* m_savedTeam = nullptr;
    CQW_RPG_Team m_team;
};

TEST_F(MessageQueue, TheDiscsPropertiesGiveDraftingPriorityThree) {
    ASSERT_TRUE(Open());
    // A file that failed to load would show here: the records' defaults are priority 2 and
    // accumulation on, so drafting's 3 and the record lap's false can only come from the file.
    for (int k = 0; k < K::kKinds; ++k) EXPECT_EQ(queue->GetProperties(k).iPriority, k == K::eDrafting ? 3 : 2) << k;
    EXPECT_FALSE(queue->GetProperties(K::eRecordLap).bAccumulation);
    EXPECT_TRUE(queue->GetProperties(K::eOvertake).bAccumulation);
}

TEST_F(MessageQueue, AnOvertakeWhileOneShowsDoublesItAndShowsItsFullTimeAgain) {
    ASSERT_TRUE(Open());
    ASSERT_GT(XP(K::eOvertake), 0);
    const float desired = queue->GetProperties(K::eOvertake).fDesiredTime;
    Event(K::eOvertake);
    Frames(0);  // chosen
    Frames(0);  // on screen
    EXPECT_EQ(Shown(), K::eOvertake);
    EXPECT_FALSE(Visible(Q::eText_Count));  // a count of 1 hides it
    EXPECT_TRUE(Visible(Q::eText_Message));
    EXPECT_EQ(queue->GetText(Q::eText_Message).GetText().m_usRow, K::eOvertake);
    // Stops a second short of the end, so the message is still on screen when the next two
    // overtakes come.
    Frames(desired - 1.0f);
    Event(K::eOvertake);
    Event(K::eOvertake);
    const float merged = queue->GetClock();
    EXPECT_EQ(queue->GetShown()->uCount, 3u);
    EXPECT_EQ(queue->GetShown()->uValue, 3u * XP(K::eOvertake));
    // A merge moves the start to the present clock, which is what gives the message its full time
    // again.
    EXPECT_EQ(queue->GetShown()->fStartTime, merged);
    EXPECT_TRUE(Waiting().empty());
    // The count and value change with the event, but the texts are written by the queue's frame,
    // so one must run before the buffers are read.
    Frames(0);
    EXPECT_EQ(Buffer(Q::eText_Count), "3 x ");
    EXPECT_TRUE(Visible(Q::eText_Count));
    // The XP text: the number and the unit, cut to the field's 15 characters.
    const std::string xp = (std::to_string(3 * XP(K::eOvertake)) + " " + kUnit).substr(0, 15);
    // With 300 XP, for example, the text is "300 EXPERIENCE " and ends in the space: 4 characters
    // for the number and its space, 11 for the word and the next one.
    EXPECT_EQ(Buffer(Q::eText_XP), xp);
    // The count stands before the message, the pair centred on the screen.
    EXPECT_LT(Obj(Q::eText_Count)->GetTransform().m[3][0], Obj(Q::eText_Message)->GetTransform().m[3][0]);
    // One frame has already run since the merge. For a desired time of 3 seconds this adds 178
    // frames, making 179 of 180, so the message still shows; the 3 frames after that carry it past
    // the end.
    Frames(desired - 2 * kDt);
    EXPECT_EQ(Shown(), K::eOvertake);
    Frames(3 * kDt);
    EXPECT_EQ(Shown(), -1);
    // The message has left, but its texts are hidden by the frame that follows.
    Frames(0);
    for (int t = 0; t < Q::kTexts; ++t) EXPECT_FALSE(Visible(t)) << t;
}

TEST_F(MessageQueue, AMessageWaitingPastItsLifeIsDroppedUnseen) {
    ASSERT_TRUE(Open());
    const float life = queue->GetProperties(K::eCleanLap).fLifeTime;
    Event(K::eOvertake);
    Frames(0);
    Event(K::eCleanLap);
    // Overtakes keep the shown message on screen past the clean lap's life.
    for (float t = 0.0f; t < life + 1.0f; t += 1.0f) {
        // Each overtake merges into the shown one and restarts its time, so the clean lap never
        // gets its turn on screen.
        Event(K::eOvertake);
        Frames(1.0f);
    }
    EXPECT_EQ(Shown(), K::eOvertake);
    Frames(queue->GetProperties(K::eOvertake).fDesiredTime + kDt);
    // An empty screen, and not the clean lap, proves the drop: a message still waiting would have
    // been chosen when the overtake ended.
    EXPECT_EQ(Shown(), -1);
    EXPECT_TRUE(Waiting().empty());
}

TEST_F(MessageQueue, HigherPriorityFirstEqualOldestFirstNeverCuttingTheShown) {
    ASSERT_TRUE(Open());
    Event(K::eOvertake);
    // The overtake must be chosen before the others arrive, or drafting with its higher priority
    // would be shown first.
    Frames(0);
    Event(K::eCleanLap);
    Event(K::eKnockout);
    Event(K::eDrafting);
    // Arrival order: priority counts only when the next message is chosen, not when one is put in
    // the list.
    EXPECT_EQ(Waiting(), (std::vector<int>{K::eCleanLap, K::eKnockout, K::eDrafting}));
    // The kinds in the order they reach the screen, each after the previous one's time.
    std::vector<int> order{Shown()};
    std::vector<float> starts{queue->GetShown()->fStartTime};
    for (int f = 0; f < 15 * 60; ++f) {
        Frames(0);
        // Frames with an empty screen between two messages are passed over. Comparing kinds is
        // enough to spot a change because each kind is fired once.
        if (Shown() >= 0 && Shown() != order.back()) {
            starts.push_back(queue->GetShown()->fStartTime);
            EXPECT_GE(starts.back() - starts[starts.size() - 2], queue->GetProperties(order.back()).fDesiredTime);
            order.push_back(Shown());
        }
    }
    // Drafting, fired last, comes next by its priority of 3 but waits for the overtake to end.
    // Clean lap and knockout share priority 2, so the older goes first.
    EXPECT_EQ(order, (std::vector<int>{K::eOvertake, K::eDrafting, K::eCleanLap, K::eKnockout}));
}

TEST_F(MessageQueue, WithoutAccumulationRepeatsWaitApartYetMergeIntoTheShown) {
    ASSERT_TRUE(Open());
    Event(K::eOvertake);
    Frames(0);
    Event(K::eRecordLap);
    Event(K::eRecordLap);
    EXPECT_EQ(Waiting(), (std::vector<int>{K::eRecordLap, K::eRecordLap}));
    // Clean laps merge into a waiting clean lap.
    Event(K::eCleanLap);
    Event(K::eCleanLap);
    EXPECT_EQ(Waiting(), (std::vector<int>{K::eRecordLap, K::eRecordLap, K::eCleanLap}));
    // The third in the list is the clean lap, holding both events in one message.
    EXPECT_EQ(queue->GetFirstWaiting()->poNext->poNext->uCount, 2u);
    while (Shown() != K::eRecordLap) Frames(0);
    Event(K::eRecordLap);
    EXPECT_EQ(queue->GetShown()->uCount, 2u);
    // The repeat went into the shown record lap; the one already waiting stays a message of its
    // own.
    EXPECT_EQ(Waiting(), (std::vector<int>{K::eRecordLap, K::eCleanLap}));
}

TEST_F(MessageQueue, TheMaskLetsOnlyItsKindsThrough) {
    ASSERT_TRUE(Open());
    // A kind passes when bit 1 << kind is set: 0x80 is bit 7, drafting.
    queue->SetMsgBitMask(0x80);
    for (int k = 0; k < K::kKinds; ++k) Event(k);
    Frames(0);
    EXPECT_EQ(Shown(), K::eDrafting);
    EXPECT_TRUE(Waiting().empty());
}

TEST_F(MessageQueue, EventsOfOtherCarsOrOutsideTheRangeAreIgnored) {
    ASSERT_TRUE(Open());
    Event(K::eOvertake, 1);
    // Lap and rewind are events of the human's car that belong to no kind in kEvents.
    race.Fire(CAbsRace::eEvent_Lap, race.Car(0));
    race.Fire(CAbsRace::eEvent_Rewind, race.Car(0));
    EXPECT_TRUE(Waiting().empty());
    // The event and the car would both be accepted; the null first argument alone makes the queue
    // ignore the call.
    queue->Execute(nullptr, CAbsRace::eEvent_Overtake, race.Car(0));
    EXPECT_TRUE(Waiting().empty());
}

TEST_F(MessageQueue, AMultiplierOfOneLeavesTeamAndBonusTexts) {
    ASSERT_TRUE(Open());
    // The state before the event is kept for comparison, since the point is that the queue leaves
    // these two texts as they were, whether shown or hidden.
    const bool team = Visible(Q::eText_Team);
    const bool bonus = Visible(Q::eText_Bonus);
    Event(K::eOvertake);
    Frames(0);
    Frames(0);
    EXPECT_EQ(Visible(Q::eText_Team), team);
    EXPECT_EQ(Visible(Q::eText_Bonus), bonus);
    EXPECT_EQ(Buffer(Q::eText_Bonus), "");
}

TEST_F(MessageQueue, ATeamMultiplierShowsTheBonusBesideTheTeamName) {
    ASSERT_TRUE(Open(1.5f));
    EXPECT_EQ(queue->GetText(Q::eText_Team).GetText().m_iTextId, static_cast<s32>(QBID("TEAMS")));
    EXPECT_EQ(queue->GetText(Q::eText_Team).GetText().m_usRow, 2);
    Event(K::eOvertake);
    Frames(0);
    Frames(0);
    EXPECT_EQ(Buffer(Q::eText_Bonus), " x 1.5");
    EXPECT_TRUE(Visible(Q::eText_Team));
    EXPECT_TRUE(Visible(Q::eText_Bonus));
    // Turns off the team's name only; the bonus stays on screen.
    queue->SetTeamMessageVisible(false);
    Frames(0);
    EXPECT_FALSE(Visible(Q::eText_Team));
    EXPECT_TRUE(Visible(Q::eText_Bonus));
}

TEST_F(MessageQueue, AHugeMultiplierIsCutToTheBonusField) {
    ASSERT_TRUE(Open(1.0e12f));
    Event(K::eOvertake);
    Frames(0);
    Frames(0);
    // The float nearest to 1e12 is 999999995904. Its 12 digits after " x " make 15 characters, the
    // limit of the field, so nothing after them gets in.
    EXPECT_EQ(Buffer(Q::eText_Bonus), " x 999999995904");
}

TEST_F(MessageQueue, HiddenTextsOnTheNextFrameWhileTheClockRuns) {
    ASSERT_TRUE(Open());
    Event(K::eOvertake);
    Step(2);  // the view's frames run the queue
    EXPECT_EQ(Shown(), K::eOvertake);
    EXPECT_TRUE(Visible(Q::eText_Message));
    queue->SetDisplay(false);
    const float clock = queue->GetClock();
    // SetDisplay only takes effect with the next frame, so the text is still visible here.
    EXPECT_TRUE(Visible(Q::eText_Message));
    Step(1);
    for (int t = 0; t < Q::kTexts; ++t) EXPECT_FALSE(Visible(t)) << t;
    EXPECT_FLOAT_EQ(queue->GetClock(), clock + kDt);
    // Events are still taken while the display is off.
    Event(K::eCleanLap);
    EXPECT_EQ(Waiting(), std::vector<int>{K::eCleanLap});
}

TEST_F(MessageQueue, TheTwentyFirstMessageIsDropped) {
    ASSERT_TRUE(Open());
    // Record laps do not accumulate, so each event takes a message of its own from the pool; a
    // kind that merges would fill only one.
    for (int i = 0; i < Q::kPoolSize + 1; ++i) Event(K::eRecordLap);
    EXPECT_EQ(Waiting().size(), static_cast<size_t>(Q::kPoolSize));
    Frames(0);
    EXPECT_EQ(Shown(), K::eRecordLap);
    // With every message in use, not even a repeat of the shown kind gets through.
    Event(K::eRecordLap);
    EXPECT_EQ(queue->GetShown()->uCount, 1u);
    // The shown message back in the pool takes the next event.
    Frames(queue->GetProperties(K::eRecordLap).fDesiredTime + kDt);
    // One message went back to the pool and the next took the screen. With a pool of 20 that
    // leaves 18 waiting and 1 shown, so one is free for the clean lap.
    EXPECT_EQ(Waiting().size(), static_cast<size_t>(Q::kPoolSize - 2));
    Event(K::eCleanLap);
    EXPECT_EQ(Waiting().size(), static_cast<size_t>(Q::kPoolSize - 1));
    EXPECT_EQ(Waiting().back(), K::eCleanLap);
}

TEST_F(MessageQueue, XPIsTheCareersProductTimesTheStreaksWholeSeconds) {
    ASSERT_TRUE(Open(1.25f));
    Play()->m_fLeadTime = 3.7f;
    Play()->m_fIntimidateTime = 2.2f;
    Play()->m_fDraftTime = 5.99f;
    // Only the kinds with a running time are multiplied, by its whole seconds: 3.7 gives 3 for the
    // lost lead, 2.2 gives 2 for intimidation and 5.99 gives 5 for drafting.
    const int seconds[K::kKinds] = {1, 3, 1, 2, 1, 1, 1, 5};
    for (int k = 0; k < K::kKinds; ++k) {
        // Without this a product of 0 would make the next check pass whatever the seconds.
        EXPECT_GT(XP(k), 0) << k;
        // The XP is cut to a whole number before the seconds multiply it, so the fraction lost is
        // lost once for each second.
        EXPECT_EQ(queue->ValueOf(k), static_cast<uint32_t>(XP(k) * seconds[k])) << k;
    }
}

// Ten seconds of bursts of every event, with the condition bars and the opponent flag
// framed beside the queue: nothing allocates.
TEST_F(MessageQueue, SixHundredFramesUnderBurstsAllocateNothing) {
    if (!TestSupport::AllocationCount::Available()) GTEST_SKIP() << "allocations are not counted in this build";
    ASSERT_TRUE(Open(1.5f));
    auto frame = [&](int f) {
        // Each burst starts one kind later than the last: at frame 90 it begins with kind 2. This
        // varies which kind reaches the queue first.
        if (f % 45 == 0)
            for (int k = 0; k < K::kKinds; ++k) Event((k + f / 45) % K::kKinds);
        // 25 record laps are more than the pool holds, so the path that drops messages is measured
        // too.
        if (f % 90 == 10)
            for (int i = 0; i < 25; ++i) Event(K::eRecordLap);
        queue->Frame(kDt);
        view->GetRPG().Frame(kDt);
        view->AimFlag(kDt);
        view->GetFlag().Frame(kDt);
    };
    // A full pass before counting, so that whatever is allocated on first use is not charged to
    // the second pass, which fires the same bursts at the same frame numbers.
    for (int f = 0; f < 600; ++f) frame(f);
    const long before = TestSupport::AllocationCount::Now();
    for (int f = 0; f < 600; ++f) frame(f);
    EXPECT_EQ(TestSupport::AllocationCount::Now() - before, 0);
}

// The sample disc's career layout under the career view: every text of the queue, the
// condition bars and the opponent flag bind, and a message reads the disc's texts.
class DiscCareerLayout : public OverlayRig {
protected:
    void SetUp() override {
        OverlayRig::SetUp();
        std::ifstream in(discDir + "/Menu/X2_Career.vxf", std::ios::binary);
        // Replaced after the rig's set-up, so that the disc's layout is the one the view opens in
        // place of the small test movie.
        Replace(OverlayTest::kWidgetsMovie, std::string(std::istreambuf_iterator<char>(in), {}));
    }
};

TEST_F(DiscCareerLayout, BindsTheQueueTheBarsAndTheFlag) {
    ASSERT_TRUE(OverlayTest::OverlayRace::Select(*model, kSeason, false));
    Race(kSeason, false, 6, 0x1);
    ASSERT_NE(OpenMain(), nullptr);
    Step(1);
    CQW_ZVGOCareer* view = SlotView<CQW_ZVGOCareer>(0);
    ASSERT_NE(view, nullptr);
    // A null object means that the layout has no match for the text, so a name changed on the disc
    // is caught here.
    for (int t = 0; t < Q::kTexts; ++t) EXPECT_NE(view->GetQueue().GetText(t).GetCallbackObj(), nullptr) << t;
    ASSERT_NE(view->GetRPG().GetCallbackObj(), nullptr);
    for (int b = 0; b < CQW_ZOGO_RPG::kBars; ++b)
        for (int p = 0; p < CQW_ZOGO_Bar::kPictures; ++p)
            EXPECT_NE(view->GetRPG().GetBar(b).GetPicture(p).GetCallbackObj(), nullptr) << b << p;
    EXPECT_NE(view->GetRPG().GetLessCar().GetCallbackObj(), nullptr);
    EXPECT_NE(view->GetFlag().GetCallbackObj(), nullptr);
    EXPECT_NE(view->GetFlag().GetBar().GetPicture(CQW_ZOGO_Bar::ePic_Current).GetCallbackObj(), nullptr);
    EXPECT_NE(view->GetFlag().GetNameText().GetCallbackObj(), nullptr);
    view->GetQueue().SetDisplay(true);
    race.Fire(CAbsRace::eEvent_Overtake, race.Car(0));
    // One frame chooses the message and the next writes its texts, so the XP buffer is filled only
    // after both.
    Step(2);
    ASSERT_NE(view->GetQueue().GetShown(), nullptr);
    const std::string xp = MenuTest::Narrow(view->GetQueue().GetBuffer(Q::eText_XP));
    // The disc's own unit, in contrast to the long one the fixture above serves to force a cut.
    EXPECT_EQ(xp.substr(xp.size() - 3), " XP");
}

// The reader of "data\OverprintMessageProperties.xml" over served text.
class MessageProperties : public GameLibTest::XmlFilesTest {
protected:
    static void Put(const std::string& text) { XmlFilesTest::Put(K::kFile, text); }
};

TEST_F(MessageProperties, Cases) {
    // kind names the record to look at afterwards; the expected values are the defaults, 3
    // seconds, priority 2 and accumulation on, wherever the text should change nothing.
    struct Case {
        const char* name;
        const char* xml;  // null: no file
        bool read;
        int kind;
        float desired;
        int priority;
        bool accumulation;
    };
    // Ids match in any case of letters and hold until the next id, even across elements. After an
    // unknown id, or before the first one, properties go to no record: the priority of 9 in those
    // cases must turn up nowhere.
    const Case cases[] = {
        {"a kind's time and priority", "<R><OverprintMessage><szId value='eOVPMessageOvertake'/>"
                                        "<fDesiredTime value='4.5'/><ePriority value='7'/>"
                                        "<bAccumulation value='FALSE'/></OverprintMessage></R>",
         true, K::eOvertake, 4.5f, 7, false},
        {"the kind carries over to the next element", "<R><M><SZID value='eovpmessagedrafting'/></M>"
                                                       "<M><fDesiredTime value='6'/><bAccumulation value='maybe'/></M></R>",
         true, K::eDrafting, 6.0f, 2, true},
        {"an unknown id", "<R><M><szId value='eOVPMessageDrafting'/><szId value='eOVPMessageNone'/>"
                          "<ePriority value='9'/></M></R>",
         true, K::eDrafting, 3.0f, 2, true},
        {"a property before any id", "<R><M><ePriority value='9'/><fDesiredTime value='8'/></M></R>", true,
         K::eCleanLap, 3.0f, 2, true},
        {"an empty value changes nothing", "<R><M><szId value='eOVPMessageKnockout'/><ePriority value=''/>"
                                           "<fDesiredTime/></M></R>",
         true, K::eKnockout, 3.0f, 2, true},
        {"a missing file", nullptr, false, K::eCleanLap, 3.0f, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The files outlive a case, so the last one's text would otherwise be read in the case of
        // the missing file.
        IOLibTest::g_ramDrive->files.clear();
        if (c.xml) Put(c.xml);
        // New records for each case, so that nothing read earlier can pass for a default.
        SQW_OverprintMessageProperties records[K::kKinds];
        EXPECT_EQ(K::ReadProperties(K::kFile, records), c.read);
        EXPECT_FLOAT_EQ(records[c.kind].fDesiredTime, c.desired);
        EXPECT_EQ(records[c.kind].iPriority, c.priority);
        EXPECT_EQ(records[c.kind].bAccumulation, c.accumulation);
        for (int k = 0; k < K::kKinds; ++k) {
            if (k == c.kind) continue;
            // Catches a value written to the wrong kind's record.
            EXPECT_EQ(records[k].iPriority, 2) << k;
        }
        // The reader has to leave this shared flag set whether or not it found a file.
        EXPECT_TRUE(CQW_AbsXmlMng::s_bUnicode);
    }
}

}  // namespace
