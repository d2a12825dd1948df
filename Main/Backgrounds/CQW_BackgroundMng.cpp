#include "Main/Backgrounds/CQW_BackgroundMng.h"

#include "Main/Backgrounds/CCarSelGameWorld.h"
#include "Main/Backgrounds/CQW_BackgroundFMV.h"
#include "Main/Backgrounds/CQW_PLFile.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Sound/IVideoPlayer.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"

void RegisterBackgrounds() {
    NOX::CCarSelGameWorld::Register();
    CQW_PLFile::InitBinExtensions();
}

CQW_BackgroundMng::CQW_BackgroundMng()
    : poMovie(nullptr), bActive(false), bSuspended(false), bVisible(true), uiKindMask(0) {}

CQW_BackgroundMng::~CQW_BackgroundMng() {
    // A manager that goes while a background is up takes it down: the film stops, the
    // pictures and the preview give back all they hold (the preview waits for a load still
    // under way and drops its files from the RAM drive), and the menu world no longer
    // draws the manager.
    if (bActive) {
        if (poMovie && poMovie->poPlayer) poMovie->poPlayer->Terminate();
        while (oUnder3D.GetRefCount() > 0) oUnder3D.Uninit();
        while (oOver3D.GetRefCount() > 0) oOver3D.Uninit();
        while (oCarModel.GetInitCount() > 0) oCarModel.Uninit();
        bActive = false;
    }
    if (CQW_Z2dManager::m_poThis) CQW_Z2dManager::m_poThis->RemoveExternalDrawableItem(this);
}

void CQW_BackgroundMng::Draw() {
    if (!bActive || !bVisible) return;
    // The film goes first, under everything: its player decodes and draws it straight into
    // the frame buffer. The flow makes the player only for states with a film.
    if (poMovie && poMovie->poPlayer) {
        poMovie->poPlayer->Update();
        poMovie->poPlayer->Render(NOX::g_pFirstHardwareRenderDevice);
    }
    oUnder3D.Draw();
    oCarModel.Draw();
    oOver3D.Draw();
}
