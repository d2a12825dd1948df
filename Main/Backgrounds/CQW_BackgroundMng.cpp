#include "Main/Backgrounds/CQW_BackgroundMng.h"

#include "Main/Backgrounds/CCarSelGameWorld.h"
#include "Main/Backgrounds/CQW_BackgroundFMV.h"
#include "Main/Backgrounds/CQW_PLFile.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Sound/IVideoPlayer.h"

void RegisterBackgrounds() {
    NOX::CCarSelGameWorld::Register();
    CQW_PLFile::InitBinExtensions();
}

CQW_BackgroundMng::CQW_BackgroundMng()
    : poMovie(nullptr), bActive(false), bSuspended(false), bVisible(true), uiKindMask(0) {}

CQW_BackgroundMng::~CQW_BackgroundMng() {}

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
