// The rig of the scoreboard's, survivor's and tournament selection's tests: the
// tests' application over the sample disc with the view factory, the flow leaving its
// first state for "next" on the names a test lists (a state "back" is there for the test's own
// transitions); a screen's movie opened from the disc (after
// the test has set up the career) and its view.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Main/FrontEnd/ZMainCallback.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"

namespace MenuTest {

class DiscScreenRig : public MenuAppTest {
protected:
    void SetUp() override {}
    void Start(const std::vector<const char*>& leaving = {}) {
        factory = &ZMainCallback;
        states = {"menu", "next", "back"};
        MenuAppTest::SetUp();
        for (const char* event : leaving) flow.AddTransition("menu", event, "next");
    }
    template <class View>
    View* Open(const char* name) {
        EXPECT_NE(player->Load(name), 0u);
        Step();
        movie = player->GetFirstFile();
        return movie ? dynamic_cast<View*>(movie->GetView()) : nullptr;
    }
    void FocusOn(const char* name) {
        movie->GetNavigationMng()->SetObjWithFocus(dynamic_cast<CQW_ZNavigationObj*>(Find(movie, name)));
        Step();
    }
    // The text a placed object shows (the first of that name).
    std::string Text(const char* object) {
        CQW_ZPlacedObj* o = Find(movie, object);
        if (!o || !o->GetTextEntry()) return "(no text)";
        return Narrow(o->GetTextEntry()->GetText(movie->GetTextDictionary()));
    }
    std::string Text(const CQW_ZTextEntry* entry) { return Shown(entry, player->GetTextMng()); }
    // The movie's own text of a key and row.
    std::string Movie(const char* key, int row) {
        CQW_ZTextEntry entry;
        entry.SetText(key, static_cast<u16>(row));
        return Narrow(entry.GetText(movie->GetTextDictionary()));
    }
    CQW_ZNavigationObj* Button(const char* name) { return dynamic_cast<CQW_ZNavigationObj*>(Find(movie, name)); }
    const CQW_ZTransitionMng::SQW_ZTransition* Transition(const char* name) {
        m_oRequest = CQW_ZTransitionMng::SQW_ZTransition{};
        m_oRequest.Set(name, CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
        return &m_oRequest;
    }
    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    bool Visible(const char* object) {
        CQW_ZPlacedObj* o = Find(movie, object);
        return o && o->IsVisible();
    }

    CQW_ZFlashFile* movie = nullptr;

private:
    CQW_ZTransitionMng::SQW_ZTransition m_oRequest{};
};

}  // namespace MenuTest
