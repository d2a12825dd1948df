/*
 * Sets up the menu background on entry and takes it down on exit, working on the one manager and
 * the film record it holds. Entry creates a player if needed, activates the manager, fills in
 * scene, film and pictures, and then suspends it all before it posts "PROCEED". It only names the
 * film; playing starts when the background is resumed. Exit drops the player and, if another film
 * was there before, builds a new one for it.
 */
#include "Main/Flow/States/CBackground.h"

#include <strings.h>

#include "Core/CLog.h"
#include "Engine/Sound/CVideoManager.h"
#include "Engine/Sound/IVideoPlayer.h"
#include "Main/Backgrounds/CQW_BackgroundFMV.h"
#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"

// A movie with a scene gives 1 | 2 = 3; an over picture as well makes it 19.
int CQW_GDController::CBackground::KindMask() const {
    int mask = 0;
    if (m_pszMovie) mask |= eKind_Movie;
    if (m_pszScene) mask |= eKind_Scene;
    if (m_pszUnderTexture) mask |= eKind_Under;
    if (m_bOptionA) mask |= eKind_OptionA;
    if (m_pszOverTexture) mask |= eKind_Over;
    if (m_bOptionB) mask |= eKind_OptionB;
    return mask;
}

void CQW_GDController::CBackground::CreatePlayer(CQW_BackgroundFMV* film) {
    film->poPlayer = NOX::CVideoManager::Create(NOX::CVideoManager::kVideoPlayerClassId);
    film->uiPlaying = 0;
    film->bLooping = false;
    film->bPlayerCreated = true;
}

// Clears bPlayerCreated along with the pointer, so that a later entry knows to create a player
// again.
void CQW_GDController::CBackground::DropPlayer(CQW_BackgroundFMV* film) {
    if (film->poPlayer) {
        film->poPlayer->Terminate();
        NOX::Release(film->poPlayer);
    }
    film->poPlayer = nullptr;
    film->szMovie = nullptr;
    film->bLoop = false;
    film->bPlayerCreated = false;
}

// Forgets the film but keeps the player, unlike DropPlayer, which ends and releases it.
void CQW_GDController::CBackground::StopMovie(CQW_BackgroundFMV* film) {
    if (film->poPlayer) {
        film->poPlayer->Stop();
        film->uiPlaying = 0;
    }
    film->bLooping = false;
    film->szMovie = nullptr;
    film->bLoop = false;
}

void CQW_GDController::CBackground::SuspendBackground(CQW_BackgroundMng* manager) {
    // Suspensions do not nest: a second call does nothing, and one resume undoes them.
    if (!manager || manager->IsSuspended()) return;
    CQW_BackgroundFMV* film = manager->GetMovie();
    if (film && film->poPlayer && film->uiPlaying) {
        film->poPlayer->Pause();
        film->bPausedByFlow = true;
    }
    manager->SetSuspended(true);
}

void CQW_GDController::CBackground::ResumeBackground(CQW_BackgroundMng* manager) {
    if (!manager || !manager->IsSuspended()) return;
    CQW_BackgroundFMV* film = manager->GetMovie();
    if (film && film->poPlayer) {
        // A nonzero uiPlaying means a film was under way and continues; zero means the named film
        // has yet to start.
        if (film->uiPlaying)
            film->poPlayer->Resume();
        else
            film->Play();
        film->bPausedByFlow = false;
    }
    manager->SetSuspended(false);
}

void CQW_GDController::CBackground::Activate(CQW_BackgroundMng* manager, int mask) {
    if (CQW_Z2dManager::m_poThis) CQW_Z2dManager::m_poThis->SetExternalDrawableItem(manager);
    manager->SetActive(true);
    // Clearing the mark here lets the SuspendBackground that follows do its work instead of
    // returning early.
    manager->SetSuspended(false);
    manager->SetKindMask(static_cast<unsigned int>(mask));
}

void CQW_GDController::CBackground::OnEnter() {
    m_iKindMask = KindMask();
    CQW_BackgroundMng* manager = BackgroundMng();
    if (!manager) {
        NOX::CLog::OnConsole("Flow: no menu background to set up\n");
        // Posted even without a manager, or the flow would stay in this state.
        Post(this, "PROCEED");
        return;
    }
    // The application makes the film layer with the manager; without one the film parts
    // are left out.
    CQW_BackgroundFMV* film = manager->GetMovie();
    if ((m_iKindMask & eKind_Movie) && film && !film->bPlayerCreated) CreatePlayer(film);
    CQW_BackgroundCarModel& cars = manager->GetCarModelMng();
    if (m_iKindMask & eKind_Scene) cars.Init(manager);
    Activate(manager, m_iKindMask);
    // A world that is already there is kept, and no second scene is loaded over it.
    if (m_pszScene && !cars.GetWorld()) {
        m_bSceneLoaded = true;
        cars.LoadScene(m_pszScene, -1, -1);
    }
    if (m_pszMovie && film) {
        // Must be read before StopMovie, which clears the name in the film record.
        m_pszPreviousMovie = film->szMovie;
        const bool same = m_pszPreviousMovie && strcasecmp(m_pszPreviousMovie, m_pszMovie) == 0;
        if (m_pszPreviousMovie && !same) {
            StopMovie(film);
            if (film->bPlayerCreated) DropPlayer(film);
            CreatePlayer(film);
        }
        // The same film is left running as it is.
        if (!same) {
            film->szMovie = m_pszMovie;
            film->bLoop = !m_bPlayOnce;
        }
    }
    if (m_pszUnderTexture) manager->GetLoadedTextureMngUnder3D().LoadTexture(m_pszUnderTexture);
    if (m_pszOverTexture) manager->GetLoadedTextureMngOver3D().LoadTexture(m_pszOverTexture);
    // The film starts with the first COpenQuibBgn below.
    SuspendBackground(manager);
    Post(this, "PROCEED");
}

void CQW_GDController::CBackground::OnExit() {
    CQW_BackgroundMng* manager = BackgroundMng();
    if (!manager) return;
    CQW_BackgroundFMV* film = manager->GetMovie();
    CQW_BackgroundCarModel& cars = manager->GetCarModelMng();
    if (m_pszScene && m_bSceneLoaded) cars.UnloadScene();
    if (m_pszMovie && film) {
        StopMovie(film);
        if (m_pszPreviousMovie) {
            film->szMovie = m_pszPreviousMovie;
            film->bLoop = true;
        }
    }
    if (film && film->bPlayerCreated) DropPlayer(film);
    manager->GetLoadedTextureMngUnder3D().Uninit();
    manager->GetLoadedTextureMngOver3D().Uninit();
    if (m_iKindMask & eKind_Scene) cars.Uninit();
    manager->SetActive(false);
    manager->SetKindMask(0);
    // Leaving always ends the film; the one before comes back looping, from its
    // beginning at the next COpenQuibBgn.
    if (m_pszPreviousMovie && film) {
        // The teardown above dropped the old player and switched the manager off, so both are set
        // up anew for the earlier film.
        CreatePlayer(film);
        Activate(manager, eKind_Movie);
        // DropPlayer cleared the name, so it has to be set again. The new player has uiPlaying at
        // 0, which makes the next resume call Play.
        film->szMovie = m_pszPreviousMovie;
        film->bLoop = true;
        m_pszPreviousMovie = nullptr;
        SuspendBackground(manager);
    }
}
