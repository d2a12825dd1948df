#include "Main/Backgrounds/CQW_BackgroundMng.h"

#include "Main/Backgrounds/CCarSelGameWorld.h"
#include "Main/Backgrounds/CQW_PLFile.h"

void RegisterBackgrounds() {
    NOX::CCarSelGameWorld::Register();
    CQW_PLFile::InitBinExtensions();
}

CQW_BackgroundMng::CQW_BackgroundMng()
    : poMovie(nullptr), bActive(false), bSuspended(false), bVisible(true), uiKindMask(0) {}

CQW_BackgroundMng::~CQW_BackgroundMng() {}

void CQW_BackgroundMng::Draw() {
    if (!bActive || !bVisible) return;
    // The movie layer draws first once it exists.
    oUnder3D.Draw();
    oCarModel.Draw();
    oOver3D.Draw();
}
