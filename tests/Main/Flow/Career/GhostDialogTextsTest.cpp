// The texts the time-attack and ghost dialogs name, read from the sample disc's shared
// dictionaries as the dialogs read them.
#include <gtest/gtest.h>

#include "QuibPlayer/Text/CQW_ZTextEntry.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"

namespace {

// The application loads the second shared dictionary at its start; the menu application
// of the tests only the first.
class GhostDialogTexts : public MenuTest::MenuAppTest {
protected:
    void SetUp() override {
        MenuTest::MenuAppTest::SetUp();
        player->GetTextMng().LoadDictionary("Menu\\Text\\CommonExtra.xml");
    }
};

// Every text the time-attack and ghost dialogs name reads from the disc's dictionaries.
TEST_F(GhostDialogTexts, AreOnTheDisc) {
    struct Case {
        const char* key;
        u16 row;
        const char* text;
    };
    const Case cases[] = {
        {"TA_SAVE_GHOST", 0, "You set a new best lap. Save its ghost?"},
        {"TA_SAVE_GHOST", 1, "The ghost will be lost. Are you sure?"},
        {"OL_UNPLAYABLE_GHOST", 1, "This ghost's track is not unlocked yet."},
        {"OL_UNPLAYABLE_GHOST", 2, "This ghost's car is not unlocked yet."},
        {"SAVE_GHOSTSLOTSEMPTY", 0, "There is no saved ghost."},
        {"SAVE_GHOSTDELETE", 0, "Delete this ghost?"},
        {"SAVE_GHOST_EXIT", 0, "The ghost will not be saved. Leave?"},
        {"SAVE_GHOSTOVERWRITE", 0, "This slot holds a saved ghost. Overwrite it?"},
        {"SAVE_LOADCOMPLETED", 0, "Loading complete."},
        {"SAVE_ASENABLED", 0, "Autosave is on."},
        {"YES", 0, "YES"},
        {"NO", 0, "NO"},
        {"OK", 0, "OK"},
    };
    for (const Case& c : cases) {
        CQW_ZTextEntry entry;
        entry.SetText(c.key, c.row);
        EXPECT_EQ(MenuTest::Narrow(entry.GetText(&player->GetTextMng())), c.text) << c.key << " " << c.row;
    }
}

}  // namespace
