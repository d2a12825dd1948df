// The menu background manager behind every menu movie: the movie layer, the placeholder
// layer, the still picture under the car preview, the still picture over it, and the
// rotating car preview, drawn in that order as the menu 2D world's external item while
// the flow's background states keep it active and visible.
//
// RegisterBackgrounds is the static set-up of the backgrounds: the car-selection world
// in the world registry and the loader's picture extensions.
//
// Main thread only.
#pragma once
#include "Main/Backgrounds/CQW_Background3DAnim.h"
#include "Main/Backgrounds/CQW_BackgroundCarModel.h"
#include "Main/Backgrounds/CQW_BackgroundLoadedTxt.h"
#include "QuibPlayer/Player/IDrawable2D.h"

class CQW_BackgroundFMV;

void RegisterBackgrounds();

class CQW_BackgroundMng : public IDrawable2D {
public:
    CQW_BackgroundMng();
    ~CQW_BackgroundMng() override;
    CQW_BackgroundMng(const CQW_BackgroundMng&) = delete;
    CQW_BackgroundMng& operator=(const CQW_BackgroundMng&) = delete;

    // Nothing unless active and visible; then the layers in their order.
    void Draw() override;

    // The movie layer (made by the flow with its player; null until then).
    CQW_BackgroundFMV* GetMovie() const { return poMovie; }
    void SetMovie(CQW_BackgroundFMV* movie) { poMovie = movie; }
    NOX::CQW_Background3DAnim& Get3DAnim() { return o3DAnim; }
    CQW_BackgroundLoadedTxt& GetLoadedTextureMngUnder3D() { return oUnder3D; }
    CQW_BackgroundLoadedTxt& GetLoadedTextureMngOver3D() { return oOver3D; }
    CQW_BackgroundCarModel& GetCarModelMng() { return oCarModel; }

    bool IsActive() const { return bActive; }
    void SetActive(bool active) { bActive = active; }
    bool IsSuspended() const { return bSuspended; }
    void SetSuspended(bool suspended) { bSuspended = suspended; }
    bool IsVisible() const { return bVisible; }
    void SetVisible(bool visible) { bVisible = visible; }
    unsigned int GetKindMask() const { return uiKindMask; }
    void SetKindMask(unsigned int mask) { uiKindMask = mask; }

private:
    CQW_BackgroundFMV* poMovie;  // the flow's movie layer; null while there is none
    NOX::CQW_Background3DAnim o3DAnim;
    CQW_BackgroundLoadedTxt oUnder3D;
    CQW_BackgroundLoadedTxt oOver3D;
    CQW_BackgroundCarModel oCarModel;
    bool bActive;
    bool bSuspended;
    bool bVisible;
    unsigned int uiKindMask;
};
