// The career screens' rig: the tests' application over the sample disc with the view
// factory and a flow of two states, "screen" and "after", joined by "PCBTN_confirm"; the
// screen's movie opened with its view, its objects' texts as the movie's dictionary
// resolves them, and A pressed and released.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"

namespace MenuTest {

class CareerScreenRig : public MenuAppTest {
protected:
    // Each test starts the rig itself, once a case.
    void SetUp() override {}
    void StartRig() {
        factory = &ZMainCallback;
        states = {"screen", "after"};
        MenuAppTest::SetUp();
        flow.AddTransition("screen", "PCBTN_confirm", "after");
    }
    // The movie loaded and its first frame run; null (with a failure) when its view is
    // not a View.
    template <class View>
    View* OpenScreen(const char* file) {
        EXPECT_NE(player->Load(file), 0u);
        Step();
        movie = player->GetFirstFile();
        View* view = movie ? dynamic_cast<View*>(movie->GetView()) : nullptr;
        EXPECT_NE(view, nullptr) << file;
        return view;
    }
    // The movie's own dictionary asks the shared ones for the keys it lacks.
    std::string TextOf(CQW_ZPlacedObj* obj) {
        return obj && obj->GetTextEntry() ? Narrow(obj->GetTextEntry()->GetText(movie->GetTextDictionary()))
                                          : std::string("(no text)");
    }
    // Whether A, pressed and released, reached the flow as "PCBTN_confirm" and left.
    bool PressAConfirms() {
        log.clear();
        Next("remote0 hold A");
        Step(2);
        Next("remote0 hold none");
        Step(4);
        return std::find(log.begin(), log.end(), "event PCBTN_confirm") != log.end() &&
               std::find(log.begin(), log.end(), "enter after") != log.end();
    }
    CQW_ZFlashFile* movie = nullptr;
};

// The tests' application with the menu backgrounds, in place of the rig's while it lives.
class PreviewApp : public TestApp {
public:
    explicit PreviewApp(const TestApp& rig) {
        player = rig.player;
        machine = rig.machine;
        model = rig.model;
        ghosts = rig.ghosts;
    }
    CQW_BackgroundMng* GetBackgroundMng() override { return &backgrounds; }
    CQW_BackgroundMng backgrounds;
};

}  // namespace MenuTest
