// The menu background's kinds over the sample disc's looping film "Sfmenu" (Movies\WII):
// what a background state sets up and takes down, and how a menu movie over it resumes
// and suspends the film.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Core/Hash64.h"
#include "Engine/Sound/CVideoManager.h"
#include "Main/Flow/States/CBackground.h"
#include "Main/Flow/States/COpenQuibBgn.h"
#include "Main/Flow/States/CRamDriveCleaner.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "Platform/THP/THPPlayer.h"
#include "Platform/VI/VI.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "tests/Main/Support/FlowRig.h"

using namespace FlowTest;

namespace {

// Small state machines are built with Add and Go, run with Start, and moved by a posted event and
// a stepped frame; the log given by Take is then compared with the expected order of events, exits
// and entries. The states act on a background object and a film layer shared through the rig, so
// the checks read those two directly after a step. Calling Take right after Start drops what the
// start itself logged, so the next log begins with the posted event. Where the film's position
// matters, frames go through FilmFrame, which also moves the film on.
typedef CQW_GDController G;
typedef CQW_GDController::CRamDriveCleaner CPlain;

// The layer's film name is compared by address, not by letters, so the same constant serves both
// as the name given to a state and as the name expected afterwards.
const char* const kFilm = "SfMenu";

class FlowBackgrounds : public FlowRig {
protected:
    // The settings are put in place before the base SetUp runs, since that is the call that builds
    // the rig from them.
    void SetUp() override {
        withCareer = false;
        withDevice = true;
        factory = &ZMainCallback;
        FlowRig::SetUp();
    }
    // A game frame with the film moved on by the display's retrace and updated, as the
    // manager's drawing updates it.
    void FilmFrame() {
        VIWaitForRetrace();
        Frame();
        // The player is read after Frame, because a transition taken in that frame may have
        // created a player or ended the one that was there.
        if (film.poPlayer) film.poPlayer->Update();
    }
    // Gives -1 when the layer has no player, so a status check then fails with a readable value
    // instead of following a null pointer.
    int FilmStatus() const { return film.poPlayer ? film.poPlayer->GetStatus() : -1; }
    // A film is identified by the hash of its folder and name without an extension: "SfMenu" is
    // hashed as "movies\WII\SfMenu". The result is compared with the layer's uiPlaying, which is 0
    // while no film has been started.
    static uint64_t FilmId(const char* name) { return NOX::Hash64((std::string("movies\\WII\\") + name).c_str()); }
    // False also comes back when the handle has no open movie or the movie has no display list, so
    // the menu test first asserts that the file is open.
    bool Painted(u32 handle) {
        CQW_ZFlashFile* movie = player->GetFile(handle);
        return movie && movie->GetDisplayList() && movie->GetDisplayList()->GetBackgroundPainting();
    }
};

// One row of the table test: set and playerBefore prepare the state and the layer before the
// entry, and the members after them are the values expected once the entry is done.
struct BackgroundCase {
    const char* what;
    // Runs on the newly added state before the machine starts, so the entry already sees the names
    // and flags it sets.
    std::function<void(G::CBackground&)> set;
    bool playerBefore;  // the film layer had a player before the entry
    // Compared for equality with the whole mask, so a bit too many fails the row as much as a
    // missing one.
    unsigned mask;
    const char* film;  // the layer's film after the entry
    bool loop;
    int under, over;  // picture counts after the entry
    bool scene;       // the car preview holds a scene world after the entry
};

}  // namespace

TEST_F(FlowBackgrounds, ABackgroundIsSetUpSuspendedAndTakenDown) {
    const BackgroundCase cases[] = {
        {"nothing named: active, suspended, PROCEED", [](G::CBackground&) {}, false, 0, nullptr, false, 0, 0, false},
        {"nothing named ends the player the layer had", [](G::CBackground&) {}, true, 0, nullptr, false, 0, 0,
         false},
        {"a film: a player, the film named looping, not started",
         [](G::CBackground& b) { b.m_pszMovie = kFilm; }, false, G::CBackground::eKind_Movie, kFilm, true, 0, 0, false},
        {"a film played once, over a player made before",
         [](G::CBackground& b) {
             b.m_pszMovie = kFilm;
             // Playing once turns the loop flag off: this row expects bLoop false, where the row
             // above names the same film without it and expects true.
             b.m_bPlayOnce = true;
         },
         true, G::CBackground::eKind_Movie, kFilm, false, 0, 0, false},
        {"pictures under and over, and the option bytes in the mask",
         [](G::CBackground& b) {
             b.m_pszUnderTexture = "sample_menu";
             b.m_pszOverTexture = "Common";
             // Each option adds its own bit to those of the two pictures, so four bits are
             // expected together, while no film is named and no player appears.
             b.m_bOptionA = b.m_bOptionB = true;
         },
         false,
         G::CBackground::eKind_Under | G::CBackground::eKind_Over | G::CBackground::eKind_OptionA |
             G::CBackground::eKind_OptionB,
         nullptr, false, 1, 1, false},
        {"a car scene: the preview set up and the scene's world made, both gone on exit",
         [](G::CBackground& b) { b.m_pszScene = "Tracks\\None\\None.rws"; }, false, G::CBackground::eKind_Scene,
         nullptr, false, 0, 0, true},
    };
    for (const BackgroundCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts on a renewed rig, so the names "home" and "bg" can be added again and
        // nothing set up by the row before counts in the checks.
        Renew();
        CPlain* home = Add<CPlain>("home");
        G::CBackground* bg = Add<G::CBackground>("bg");
        c.set(*bg);
        Go(home, "go", bg);
        // The state has no transition for "PROCEED", so that event shows in the log but moves
        // nothing, and the background stays current until "back".
        Go(bg, "back", home);
        if (c.playerBefore) {
            film.poPlayer = NOX::CVideoManager::Create(NOX::CVideoManager::kVideoPlayerClassId);
            ASSERT_NE(film.poPlayer, nullptr);
            // The flag accompanies the pointer, as it would for a player the layer had made; the
            // exit is checked to clear both.
            film.bPlayerCreated = true;
        }
        NOX::IVideoPlayer* before = film.poPlayer;
        Start();
        Take();

        PostView("go");
        Frame();
        EXPECT_EQ(Take(), (Log{"event go", "exit home", "enter bg", "event PROCEED"}));
        EXPECT_TRUE(background.IsActive());
        EXPECT_TRUE(background.IsSuspended());
        EXPECT_EQ(background.GetKindMask(), c.mask);
        EXPECT_EQ(CQW_Z2dManager::m_poThis->GetExternalDrawableItem(), &background);
        EXPECT_EQ(film.szMovie, c.film);
        EXPECT_EQ(film.bLoop, c.loop);
        // A player made beforehand outlives the entry even when no film is named, as in the second
        // row; it is the exit further down that ends it.
        EXPECT_EQ(film.poPlayer != nullptr, c.playerBefore || c.film);
        // With a player already there the entry has to reuse it, so the address must not change.
        // Rows that start without one have nothing to compare.
        if (before) {
            EXPECT_EQ(film.poPlayer, before);
        }
        // The film waits for a menu movie over it.
        EXPECT_EQ(film.uiPlaying, 0u);
        EXPECT_EQ(background.GetLoadedTextureMngUnder3D().GetRefCount(), c.under);
        EXPECT_EQ(background.GetLoadedTextureMngOver3D().GetRefCount(), c.over);
        EXPECT_EQ(background.GetCarModelMng().GetWorld() != nullptr, c.scene);
        EXPECT_EQ(background.GetCarModelMng().GetInitCount(), c.scene ? 1 : 0);
        EXPECT_EQ(bg->m_bSceneLoaded, c.scene);

        PostView("back");
        Frame();
        EXPECT_EQ(Take(), (Log{"event back", "exit bg", "enter home"}));
        EXPECT_FALSE(background.IsActive());
        EXPECT_EQ(background.GetKindMask(), 0u);
        // From here the expectations no longer depend on the row: whatever was set up, the exit
        // leaves no player, no film name, no pictures and no scene world, and that includes a
        // player made before the entry.
        EXPECT_EQ(film.poPlayer, nullptr);
        EXPECT_FALSE(film.bPlayerCreated);
        EXPECT_EQ(film.szMovie, nullptr);
        EXPECT_EQ(background.GetLoadedTextureMngUnder3D().GetRefCount(), 0);
        EXPECT_EQ(background.GetLoadedTextureMngOver3D().GetRefCount(), 0);
        EXPECT_EQ(background.GetCarModelMng().GetWorld(), nullptr);
        EXPECT_EQ(background.GetCarModelMng().GetInitCount(), 0);
    }
}

TEST_F(FlowBackgrounds, AMovieOverTheBackgroundPlaysTheFilmWhileItIsOpen) {
    CPlain* home = Add<CPlain>("home");
    G::CBackground* bg = Add<G::CBackground>("bg");
    bg->m_pszMovie = kFilm;
    G::COpenQuibBgn* menu = Add<G::COpenQuibBgn>("menu", bg);
    menu->m_pszMovie = "Menu\\start_page.vxf";
    menu->SetBackgroundVisible(true);
    // A sibling of the menu without a movie. Going there leaves the menu but not the background
    // they share, so the film is paused and not taken down.
    CPlain* side = Add<CPlain>("side", bg);
    Go(home, "go", menu);
    Go(menu, "side", side);
    Go(side, "again", menu);
    Start();
    Take();

    PostView("go");
    FilmFrame();
    EXPECT_EQ(Take(), (Log{"event go", "exit home", "enter bg", "enter menu"}));
    // Copied because the closed movie is looked up by this handle after the menu has been left.
    const u32 handle = menu->m_uiHandle;
    ASSERT_NE(player->GetFile(handle), nullptr);
    // The builder's wish is overruled: the background shows through.
    EXPECT_FALSE(Painted(handle));
    EXPECT_FALSE(menu->m_bBackgroundVisible);
    EXPECT_FALSE(background.IsSuspended());
    EXPECT_EQ(film.uiPlaying, FilmId(kFilm));
    EXPECT_EQ(FilmStatus(), NOX::VIDEO_STATUS_PLAYING);
    for (int i = 0; i < 20; ++i) FilmFrame();
    const s32 shown = THPPlayerGetFrame();
    EXPECT_GT(shown, 0);

    PostView("side");
    FilmFrame();
    EXPECT_EQ(Take(), (Log{"event side", "exit menu", "enter side"}));
    EXPECT_TRUE(background.IsSuspended());
    EXPECT_TRUE(film.bPausedByFlow);
    EXPECT_EQ(FilmStatus(), NOX::VIDEO_STATUS_PAUSED);
    FilmFrame();
    EXPECT_EQ(player->GetFile(handle), nullptr);
    const s32 paused = THPPlayerGetFrame();
    // FilmFrame still waits for the retrace and updates the player here, so an unchanged picture
    // number shows a real pause and not a film nobody moved on.
    for (int i = 0; i < 20; ++i) FilmFrame();
    EXPECT_EQ(THPPlayerGetFrame(), paused);

    // Back over the background: the film goes on from where it stood.
    PostView("again");
    FilmFrame();
    EXPECT_FALSE(background.IsSuspended());
    EXPECT_FALSE(film.bPausedByFlow);
    EXPECT_EQ(FilmStatus(), NOX::VIDEO_STATUS_PLAYING);
    EXPECT_FALSE(Painted(menu->m_uiHandle));
    // The film may already advance in the frame that resumes it, so the number can be equal or
    // higher; a restart would bring it below.
    EXPECT_GE(THPPlayerGetFrame(), paused);
}

TEST_F(FlowBackgrounds, TheFilmThatPlaysIsKeptAndComesBackFromItsBeginningOnceLeft) {
    CPlain* home = Add<CPlain>("home");
    G::CBackground* outer = Add<G::CBackground>("outer");
    outer->m_pszMovie = kFilm;
    G::COpenQuibBgn* menu = Add<G::COpenQuibBgn>("menu", outer);
    menu->m_pszMovie = "Menu\\start_page.vxf";
    G::CBackground* inner = Add<G::CBackground>("inner", outer);
    // The same film in other letter case. It is still taken for the one that plays, so entering
    // this state does not restart it.
    inner->m_pszMovie = "sfmenu";
    G::COpenQuibBgn* deeper = Add<G::COpenQuibBgn>("deeper", inner);
    deeper->m_pszMovie = "Menu\\sample_menu.vxf";
    Go(home, "go", menu);
    Go(menu, "in", deeper);
    Go(deeper, "out", menu);
    Start();
    Take();

    PostView("go");
    FilmFrame();
    for (int i = 0; i < 30; ++i) FilmFrame();
    NOX::IVideoPlayer* first = film.poPlayer;
    ASSERT_NE(first, nullptr);
    // Held so that the next player cannot take its place in memory.
    NOX::AddRef(first);
    // The mark for both later checks: staying at or above it shows the film was kept, falling
    // below it shows it began again. It must exceed 1, so that a restarted film already a picture
    // in can still be below it.
    const s32 shown = THPPlayerGetFrame();
    ASSERT_GT(shown, 1);
    Take();

    PostView("in");
    FilmFrame();
    EXPECT_EQ(Take(), (Log{"event in", "exit menu", "enter inner", "enter deeper"}));
    EXPECT_EQ(film.poPlayer, first);
    // The layer goes on holding the outer state's own pointer and not the inner "sfmenu", while
    // the inner state remembers that pointer for its exit to bring back.
    EXPECT_EQ(film.szMovie, outer->m_pszMovie);
    EXPECT_EQ(inner->m_pszPreviousMovie, outer->m_pszMovie);
    EXPECT_EQ(FilmStatus(), NOX::VIDEO_STATUS_PLAYING);
    EXPECT_GE(THPPlayerGetFrame(), shown);

    PostView("out");
    FilmFrame();
    EXPECT_EQ(Take(), (Log{"event out", "exit deeper", "exit inner", "enter menu"}));
    // The inner background's exit ended the player; the outer film is back, looping,
    // on a new player, from its first frame.
    EXPECT_NE(film.poPlayer, first);
    EXPECT_NE(film.poPlayer, nullptr);
    EXPECT_EQ(film.szMovie, outer->m_pszMovie);
    EXPECT_TRUE(film.bLoop);
    EXPECT_EQ(inner->m_pszPreviousMovie, nullptr);
    EXPECT_TRUE(background.IsActive());
    EXPECT_EQ(background.GetKindMask(), static_cast<unsigned>(G::CBackground::eKind_Movie));
    EXPECT_EQ(FilmStatus(), NOX::VIDEO_STATUS_PLAYING);
    EXPECT_LT(THPPlayerGetFrame(), shown);
    // Gives back the reference taken above, which kept the old player's address from being reused
    // while the two were compared.
    NOX::Release(first);
}
