// The common view's focus memory: with a caller's focus store, the view keeps a table of
// 60 button interfaces, gives the focus back to the stored button when it registers (the
// movie choosing none of its own meanwhile), and remembers the button that takes the
// focus.
#include <gtest/gtest.h>

#include "Main/FrontEnd/CDUX_ZView.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"

using namespace MenuTest;

namespace {

int g_focusStore = -1;

CQW_ZView* RememberingFactory(CQW_ZFlashFile* file, const char*) { return NOX_NEW CDUX_ZView(file, &g_focusStore); }
CQW_ZView* PlainFactory(CQW_ZFlashFile* file, const char*) { return NOX_NEW CDUX_ZView(file, nullptr); }

// 61 buttons in a column, "BTN_0" to "BTN_60".
std::string ButtonsMovie() {
    std::string source = "header rate=30 characters=8\n" + Rect(1, 40, 6, "90,90,90,255") +
                         "DefineButton2 id=2\nRecord states=normal,focused,pressed,hit id=1 depth=1\nEndButton\n";
    for (int i = 0; i <= 60; ++i) source += Place(i + 1, 2, "BTN_" + std::to_string(i), 10, 8 * i);
    return source + "DoAction Stop\nShowFrame\n";
}

class FocusMemory : public MenuAppTest {
protected:
    void Open(int stored, CQW_ZPlayer::ViewFactory make) {
        g_focusStore = stored;
        factory = make;
        withCareer = false;
        Serve("Menu\\buttons.vxf", Movie(ButtonsMovie()));
        MenuAppTest::SetUp();
        ASSERT_NE(player->Load("Menu\\buttons.vxf"), 0u);
        Step();
        movie = player->GetFirstFile();
        ASSERT_NE(movie, nullptr);
        view = dynamic_cast<CDUX_ZView*>(movie->GetView());
        ASSERT_NE(view, nullptr);
    }
    void SetUp() override {}
    CQW_ZNavigationObj* Button(int i) {
        return dynamic_cast<CQW_ZNavigationObj*>(Find(movie, ("BTN_" + std::to_string(i)).c_str()));
    }
    CQW_ZFlashFile* movie = nullptr;
    CDUX_ZView* view = nullptr;
};

TEST_F(FocusMemory, TheSixtyFirstButtonIsLeftToThePlayer) {
    Open(-1, &RememberingFactory);
    EXPECT_TRUE(view->HaveButtonCallbackInterfaces());
    // Nothing stored to give back: the movie chooses its focus as it likes.
    EXPECT_FALSE(movie->GetNavigationMng()->GetFocusWait());
    for (int i = 0; i < CDUX_ZView::kButtonInterfaces; ++i) EXPECT_NE(Button(i)->GetCallbackInterface(), nullptr) << i;
    EXPECT_EQ(Button(60)->GetCallbackInterface(), nullptr);
}

TEST_F(FocusMemory, TheStoredButtonGetsTheFocusBackAndANewFocusIsStored) {
    Open(7, &RememberingFactory);
    EXPECT_EQ(movie->GetNavigationMng()->GetFocus(), Button(7));
    EXPECT_EQ(g_focusStore, 7);
    movie->GetNavigationMng()->SetObjWithFocus(Button(12));
    Step();
    EXPECT_EQ(g_focusStore, 12);
}

// While a stored button is to get the focus back, the movie chooses no focus of its own;
// the view that asked for it takes the request with it, and the movie kept in memory then
// chooses as any movie does.
TEST_F(FocusMemory, AStoredFocusKeepsTheMovieFromChoosingOneWhileItsViewLasts) {
    g_focusStore = 7;
    factory = &RememberingFactory;
    withCareer = false;
    Serve("Menu\\buttons.vxf", Movie(ButtonsMovie()));
    MenuAppTest::SetUp();
    const u32 resident = player->LoadInMemory("Menu\\buttons.vxf", true);
    ASSERT_NE(resident, 0u);
    const u32 index = player->ExecuteFromMemory("Menu\\buttons.vxf", false);
    ASSERT_NE(index, 0u);
    Step();
    movie = player->GetFile(index);
    ASSERT_NE(movie, nullptr);
    CQW_ZNavigationMng* navigation = movie->GetNavigationMng();
    EXPECT_TRUE(navigation->GetFocusWait());
    EXPECT_EQ(navigation->GetFocus(), Button(7));
    player->Unload(index);
    EXPECT_FALSE(navigation->GetFocusWait());
    player->UnloadFromMemory(resident);
    movie = nullptr;
}

TEST_F(FocusMemory, WithoutAStoreNoButtonInterfacesAreMade) {
    Open(7, &PlainFactory);
    EXPECT_FALSE(view->HaveButtonCallbackInterfaces());
    EXPECT_EQ(Button(0)->GetCallbackInterface(), nullptr);
    movie->GetNavigationMng()->SetObjWithFocus(Button(12));
    Step();
    EXPECT_EQ(g_focusStore, 7);
}

}  // namespace
