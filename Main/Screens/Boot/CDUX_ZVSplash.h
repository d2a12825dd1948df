// The boot splashes and the films between career menus ("Menu\splash.",
// "Menu\fmv_intro."): the movie lies over a full-screen film of the menu background's
// movie layer, and the screen lasts as long as the film. OK or START skip it, except for
// the career's explanation films, which must be seen whole. While another movie is the
// active one the film waits, paused, and goes on from the same frame.
//
// The flow starts the film (its background state) before it opens the movie; a film
// without a player counts as stopped, so the splash then ends at once.
#pragma once
#include "Main/FrontEnd/CDUX_ZView.h"

class CQW_BackgroundFMV;

class CDUX_ZVSplash : public CDUX_ZView {
public:
    // The partner logo film, unskippable and followed by silence: the game plays none, so
    // the name is empty and matches no film.
    static const char* const kPartnerLogoFilm;

    // Stops the music and takes the application's background film.
    CDUX_ZVSplash(CQW_ZFlashFile* file, int* focusStore);
    // Marks the tip a career film explains as seen, and brings the menu music back after
    // any film but the boot logos and the intro.
    ~CDUX_ZVSplash() override;

    void Frame(float dt) override;
    bool PreDraw(float) override { return true; }
    bool CommandFilter(const SInputMessage* msg) override;
    // Every transition is made after the movie's exit label.
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition*) override { return 2; }

    bool IsSkippable() const { return m_bSkippable; }
    CQW_BackgroundFMV* GetFilm() const { return m_poFilm; }

private:
    const char* FilmName() const;

    CQW_BackgroundFMV* m_poFilm;
    bool m_bSkippable;
    // The film was paused (or found without a player) while the movie was not active.
    bool m_bHeld;
};
