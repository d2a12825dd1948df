// A dialog freezes the other playing movies and gives them their switches back: the
// record keeps ten of them, every one is changed, and a movie that left meanwhile is
// skipped.
#include <gtest/gtest.h>

#include <vector>

#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Views/CQW_ZViewsState.h"
#include "tests/QuibPlayer/Support/QuibTestSupport.h"

using namespace QuibTest;

namespace {

// The tests build this by position, so the order of the fields matters: {false, true, false} means
// inactive, locked and hidden.
struct Switches {
    bool active, locked, visible;
    bool operator==(const Switches& o) const { return active == o.active && locked == o.locked && visible == o.visible; }
};

Switches Of(const CQW_ZFlashFile* movie) {
    return {movie->GetNavigationMng()->IsActive(), movie->GetNavigationMng()->IsLocked(),
            movie->GetDisplayList()->IsVisible()};
}

void Set(CQW_ZFlashFile* movie, const Switches& s) {
    movie->GetNavigationMng()->SetActive(s.active);
    movie->GetNavigationMng()->SetLocked(s.locked);
    movie->GetDisplayList()->SetVisible(s.visible);
}

TEST_F(PlayerTest, DisableViewsRecordsTenAndChangesEveryOtherMovie) {
    disc.Put("Menu\\m.vxf", Movie(LabelledFrames(3)));
    CQW_ZFlashFile* dialog = player->GetFile(player->Load("Menu\\m.vxf"));
    std::vector<CQW_ZFlashFile*> others;
    std::vector<Switches> before;
    for (int i = 0; i < 12; ++i) {
        // One file loaded twelve times gives twelve movies, each with switches of its own.
        others.push_back(player->GetFile(player->Load("Menu\\m.vxf")));
        // Every combination of the three switches, so that each comes back as it was.
        before.push_back({(i & 1) != 0, (i & 2) != 0, (i & 4) != 0});
        Set(others.back(), before.back());
    }
    const Switches dialogBefore = Of(dialog);

    CQW_ZViewsState state;
    // 7 joins the three flags the next test tries singly: 1 clears active, 2 sets locked, 4 clears
    // visible. The dialog is passed in as the one movie to leave alone.
    player->DisableViews(&state, dialog, 7);
    for (CQW_ZFlashFile* m : others) EXPECT_TRUE(Of(m) == (Switches{false, true, false}));
    EXPECT_TRUE(Of(dialog) == dialogBefore);
    // Entries follow the order of loading, so others[0] to others[9] fill the record, and the last
    // two movies are frozen without an entry.
    for (unsigned int i = 0; i < CQW_ZViewsState::kEntries; ++i) EXPECT_EQ(state.GetEntry(i).poMovie, others[i]);
    EXPECT_EQ(state.Find(others[10]), nullptr);

    // One recorded movie leaves; the record is not told.
    player->Unload(others[3]->GetLoadIndex());
    player->RestoreViewsState(&state);
    for (int i = 0; i < 12; ++i) {
        // This pointer is to an unloaded movie and must not be read.
        if (i == 3) continue;
        // Movie 11 shows the limit: set to {true, true, false} beforehand, it stays at {false,
        // true, false} because it has no entry to restore from.
        const Switches expected = i < 10 ? before[i] : Switches{false, true, false};
        EXPECT_TRUE(Of(others[i]) == expected) << i;
    }
    EXPECT_TRUE(Of(dialog) == dialogBefore);
}

TEST_F(PlayerTest, DisableViewsChangesOnlyWhatTheFlagsAsk) {
    disc.Put("Menu\\m.vxf", Movie(LabelledFrames(3)));
    CQW_ZFlashFile* m = player->GetFile(player->Load("Menu\\m.vxf"));
    const struct {
        u32 flags;
        Switches after;
    } rows[] = {
        {0, {true, false, true}}, {1, {false, false, true}}, {2, {true, true, true}}, {4, {true, false, false}},
    };
    // Each row must start from {true, false, true}; the restore in the row before brings that
    // back.
    for (const auto& r : rows) {
        CQW_ZViewsState state;
        // With no dialog given, no movie is spared, so the only one loaded is changed.
        player->DisableViews(&state, nullptr, r.flags);
        EXPECT_TRUE(Of(m) == r.after) << r.flags;
        player->RestoreViewsState(&state);
        EXPECT_TRUE(Of(m) == (Switches{true, false, true})) << r.flags;
        state.Reset();
        EXPECT_EQ(state.GetEntry(0).poMovie, nullptr);
    }
}

}  // namespace
