// The base of every per-player overlay view that goes with a race camera (the head-up
// views, the attract and two-player result overlays, the end-race views). It takes its
// player's camera manager from the pool, loads the track's television cameras ("TV" of
// the ".cam" file beside the track) into it, sizes the camera's viewport to its own
// movie (a movie 448 units high covers the screen, one of 224 half of it), hands the
// manager to the race, moves its movie and viewport where the race main view places it,
// and binds up to ten decorative "IMG_gfx" pictures of its movie.
#pragma once
#include <cstddef>

#include "GenericLib/IObject.h"
#include "Main/Overlay/CQW_RaceView.h"
#include "Main/Overlay/CQW_ZOGOImage.h"

class CCameraMng;

class CQW_Layout : public CQW_RaceView, public IObject {
public:
    // The height in movie units of a movie that covers the whole screen.
    static constexpr float kFullHeight = 448.0f;
    static constexpr int kImages = 10;
    static constexpr const char* kCameraGroup = "TV";
    // The size of the camera file's name; a track name whose ".cam" name does not fit
    // loads no television cameras.
    static constexpr std::size_t kPathSize = 260;

    // The player index is taken from s_iPlayer; no camera manager yet.
    explicit CQW_Layout(CQW_ZFlashFile* file);
    // Every pool slot's keep flag cleared; the manager, when held, forgotten by the
    // race's car graphics and given back to the pool (which frees it at its last
    // release).
    ~CQW_Layout() override;

    // The camera manager, its spline and "TV" cameras, the viewport, the manager to the
    // race; the base; the race shows through the movie. A view without a race takes no
    // camera manager.
    void InitWindow() override;
    // The manager off the race, then the base (which deletes the view).
    void UninitWindow() override;
    // The base frame with the pending view transition set aside: the race main view
    // queues it, never a layout.
    void Frame(float dt) override;
    bool PreDraw(float dt) override;
    // The viewport at y (movie units) and the movie moved down by as much as the
    // viewport's top lies below the screen's (MovieOffset(y)), across by x.
    void SetViewPosition(float x, float y) override;
    using CQW_RaceView::RegisterObj;
    // "IMG_gfx..." (any case) binds the first free picture.
    void RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;

    // The ".cam" file beside the track file (drive, folder and base name of track with
    // ".cam"); false when track is empty or the name does not fit size.
    static bool CameraFileName(const char* track, char* out, std::size_t size);

    // The screen row (pixels) where the viewport of a movie placed y movie units down
    // starts: y / 448 of the screen's height.
    static float ViewportTop(float y);
    // How far (the menus' logical units) a movie placed y movie units down is moved so
    // that it stands in its viewport as an unmoved movie stands on the screen: the
    // viewport's top in logical units. The menus' camera draws a logical unit smaller
    // than a pixel, so the movie's own height (224 for a half) would leave the second
    // player's layout 33 rows higher in its half than the first player's in its.
    static float MovieOffset(float y);

    int GetPlayer() const { return m_iPlayer; }
    CCameraMng* GetCameraMng() const { return m_poCameraMng; }
    const CQW_ZOGOImage& GetImage(int i) const { return m_aoImages[i]; }

    // The player of the next layout view built.
    static int s_iPlayer;
    // What every race view's PreDraw answers.
    static bool s_bEnableDraw;

protected:
    // The part of the screen from y (movie units) down by the movie's own height, to the
    // manager and its engine camera.
    void PlaceViewport(float y);
    // The base frame with the pending view transition set aside.
    void FrameKeepingTransition(float dt);

    int32_t m_iPlayer;
    CCameraMng* m_poCameraMng;
    CQW_ZOGOImage m_aoImages[kImages];
};
