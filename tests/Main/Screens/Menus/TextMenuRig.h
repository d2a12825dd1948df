// The rig of the main page's and the mode menus' tests: a screen's movie from the sample
// disc built by the view factory, behind the tests' application whose flow takes the
// names the test lists into a second state.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Main/FrontEnd/ZMainCallback.h"
#include "Main/Screens/Menus/CDUX_ZVTextMenu.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"

namespace MenuTest {

class TextMenuRig : public MenuAppTest {
protected:
    void SetUp() override {}
    // Opens the movie; the flow leaves its first state on each of the names.
    void OpenMovie(const char* name, const std::vector<const char*>& leaving = {}) {
        factory = &ZMainCallback;
        states = {"menu", "next"};
        MenuAppTest::SetUp();
        for (const char* event : leaving) flow.AddTransition("menu", event, "next");
        ASSERT_NE(player->Load(name), 0u);
        Step();
        movie = player->GetFirstFile();
        ASSERT_NE(movie, nullptr);
        menu = dynamic_cast<CDUX_ZVTextMenu*>(movie->GetView());
        ASSERT_NE(menu, nullptr);
    }
    std::string Text(const char* object) {
        CQW_ZPlacedObj* o = Find(movie, object);
        if (!o || !o->GetTextEntry()) return "(no text)";
        return Narrow(o->GetTextEntry()->GetText(movie->GetTextDictionary()));
    }
    std::string Caption(int button) {
        return Narrow(menu->GetMenuButton(button)->GetText(0)->GetText(&player->GetTextMng()));
    }
    CQW_ZNavigationObj* Focus() { return movie->GetNavigationMng()->GetFocus(); }
    void FocusOn(const char* name) {
        movie->GetNavigationMng()->SetObjWithFocus(dynamic_cast<CQW_ZNavigationObj*>(Find(movie, name)));
        Step();
    }
    CQW_ZNavigationObj* Confirm() { return dynamic_cast<CQW_ZNavigationObj*>(Find(movie, "PCBTN_confirm")); }
    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    // The names waiting in the movie's transition slots, with their priorities.
    std::vector<std::pair<std::string, int>> Queued() {
        std::vector<std::pair<std::string, int>> names;
        CQW_ZTransitionMng* t = movie->GetTransitionMng();
        for (unsigned int i = 0; i < CQW_ZTransitionMng::kSlots; ++i)
            if (t->GetSlot(i).szName[0]) names.emplace_back(t->GetSlot(i).szName, t->GetSlot(i).ePriority);
        return names;
    }
    int Request(const char* name) {
        CQW_ZTransitionMng::SQW_ZTransition t{};
        t.Set(name, CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
        return menu->TransitionRequest(&t);
    }

    CQW_ZFlashFile* movie = nullptr;
    CDUX_ZVTextMenu* menu = nullptr;
};

}  // namespace MenuTest
