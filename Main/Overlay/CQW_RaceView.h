// The common base of every in-race view: the running race they all share (the flow
// stores it once the race exists and clears it before freeing the race) and a second
// RegisterObj that hands derived views each named object with its name.
#pragma once
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"
#include "QuibPlayer/Views/CQW_ZView.h"

class CAbsRace;
class CDUX_GameModel;

class CQW_RaceView : public CQW_ZView {
public:
    explicit CQW_RaceView(CQW_ZFlashFile* file) : CQW_ZView(file) {}
    ~CQW_RaceView() override {}

    // Forwards to the named form with the placed object's name.
    void RegisterObj(CQW_ZPlacedObj* obj) override;
    // Derived views bind their widgets here; nothing in the base.
    virtual void RegisterObj(CQW_ZCallbackObj* obj, const char* name);

    static CAbsRace* GetRace() { return s_poRace; }
    // The application's game model, or null without an application.
    static CDUX_GameModel* GetGameModel();

    // The running race; the same pointer the race's own libraries read
    // (CQW_RunningRace::s_poRace).
    static CAbsRace*& s_poRace;
};
