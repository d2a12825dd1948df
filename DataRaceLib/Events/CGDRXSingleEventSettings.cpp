// The race settings of a race event, built from the career's selected race: the race
// block by mode, the challenge block, one car configuration per grid slot with its
// driver's race parameters, and the time attack's ghost configuration.
#include <cstdio>
#include <cstring>

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "DataRaceLib/Career/IGDCareer.h"
#include "DataRaceLib/Career/IGDGameOptions.h"
#include "DataRaceLib/Events/CGDRXSingleEvent.h"
#include "GameLib/CarGraphics/SQW_DamageInfo.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Race/sRPG_GeneralPars.h"
#include "GameLib/Replay/IQW_GhostManager.h"

namespace {

// A null source gives an empty string, and text of kPathSize characters or more is cut to fit with
// its terminator. The limit is the same for each destination, so a field passed here must hold at
// least kPathSize characters, the settings' track file included.
void CopyPath(char* to, const char* from) { std::snprintf(to, CVehicleCfg::kPathSize, "%s", from ? from : ""); }

// Allocations of the settings: zero-filled, from the engine allocator.
template <class T>
T* NewZeroed(unsigned long count) {
    // The memset runs after the allocation and overwrites whatever it left in the elements, so T
    // must be valid with all its bytes zero. The cast to void* lets it run on class types without
    // a warning. A failed allocation returns null, which the callers test.
    T* p = NOX::NoxNewA<T>(count, __FILE__, __LINE__, __func__, 0);
    if (p) std::memset(static_cast<void*>(p), 0, count * sizeof(T));
    return p;
}

// Base values of one car, before any rule of the mode. NewRaceSettings calls this first and then
// overrides single fields, so a value that depends on the mode belongs there, after the call.
void FillGameParams(sQW_RPGGameParameters& g, const IGDCareerDriver& d, const SGDCareerCar& car,
                    const SGDCareerTrack* track, const IGDCareerRace& race, const sRPG_GeneralPars* pars) {
    // Start and maximum take the same value, so a driver begins at full condition unless a
    // challenge lowers it later.
    g.fDriverConditionStart = d.GetCondition();
    g.fDriverConditionMax = d.GetCondition();
    g.fDriverConditionRegen = d.GetConditionRegenRate();
    // Stays 0 unless the first cheat is on, which raises it in NewRaceSettings.
    g.fTigerPointsMax = 0.0f;
    g.fTigerPointsRegen = 0.0f;
    g.fVisionPoints = d.GetVisionPoints();
    g.fVisionRegenRate = d.GetVisionRegenRate();
    g.fIntimidationRange = 0.0f;
    g.fIntimidationPower = 0.0f;
    g.fOppConditionView = d.GetOppConditionView();
    g.fVisionClarity = d.GetVisionClarity();
    g.fCrashEffectTime = d.GetCrashEffect();
    g.fCarConditionMax = d.GetCarCondition();
    g.fCarConditionStart = d.GetCarCondition();
    g.fCarConditionDamage = d.GetCarConditionDamage();
    g.fCrashMinDamage = car.fMinDamage;
    g.fCrashMaxDamage = car.fMaxDamage;
    g.fCarBrakingForce = d.GetCarBrakingForce();
    g.fCarGrip = d.GetCarGrip();
    g.fCarSteering = d.GetCarSteering();
    g.fCarTorque = d.GetCarTorque();
    g.fShiftGearsTime = d.GetShiftGearsTime();
    g.bSpareFlag = false;
    g.fCrashIntensity = d.GetCrashIntensity();
    g.fSlipstreamGraceTime = d.GetDTSlipstream();
    g.fKOTimeMult = 1.0f;
    g.fConditionDamageMult = d.GetConditionDamageMult();
    g.fCunningValidTime = pars ? pars->fCunningValid : 0.0f;
    g.fGearFinalRatio = d.GetGearFinalRatio();
    g.fSpringStifness = d.GetSpringStifness();
    const SGDAIParams ai = d.GetAIParams();
    g.bDefensive = ai.bDefensive;
    g.bIntimidator = ai.bIntimidator;
    g.fDefenseSteerMult = ai.fDefenseSteerMult;
    g.fLeaveDefenseDistance = ai.fLeaveDefenseDistance;
    g.fAttackAfterKO = ai.fAttackAfterKO;
    g.fOpponentKOTime = ai.fKOCount;
    g.fKOSpeedMult = ai.fKOSpeedMult;
    g.fKOSteerRumorEntity = ai.fKOSteerRumorEntity;
    // The driver's threshold is scaled by the race: 0.9 with a race multiplier of 1.1 gives 0.99.
    // In the tutorial a human's value is replaced by an unscaled one.
    g.fSplineThrottleMult = ai.fSplineThrottleMultTreshold * race.GetThrottleMult();
    g.fRegainCtrSteerMult = ai.fRegainCtrSteerMult;
    g.fLosedCtrTreshold = ai.fLosedCtrTreshold;
    g.iTeamId = d.GetTeamId();
    g.bAvoidAfterOvertake = ai.bAvoidAfterOvertake;
    // An unknown track is accepted: it counts as having no guard rail and a no-brake distance of
    // 0.
    g.bGuardRailTrack = track && track->bGuardRailTrack;
    g.fNoBrakeDistance = track ? track->fNoBrakeDistance : 0.0f;
    g.fThrottleTresholdInvRadiusLimit = ai.fThrottleTresholdInvRadiusLimit;
    g.fErrorFirstPosition = ai.fErrorFirstPosition;
    g.fProbErrFirstPosition = ai.fProbErrFirstPosition;
    g.fMaxVelMult = ai.fMaxVelMult;
}

// What the settings take of the game options; without options, those of a new options
// record (ghost car on, mph, layout 0, automatic gears, anti-lock and traction on).
struct SOptions {
    // The early return leaves the member initialisers below in force, so users of this record need
    // no null test except for pOptions itself.
    explicit SOptions(const IGDGameOptions* options) : pOptions(options) {
        if (!options) return;
        bGhostOff = options->IsGhostOff();
        iSpeedUnit = options->GetSpeedUnit();
        iGear = options->GetGearOption();
        bAbs = options->GetAbsOption();
        bTraction = options->GetTractionOption();
    }
    const IGDGameOptions* pOptions;
    bool bGhostOff = false;
    int iSpeedUnit = 0;
    // A human car turns 0 into gear mode 1 and any other value into gear mode 0, so this default
    // gives mode 0, the mode the computer cars have.
    int iGear = 1;
    bool bAbs = true;
    bool bTraction = true;
};

// The challenge's switches and values are copied in every mode; m_bChallenge alone tells whether
// the race is run as a challenge.
void FillChallenge(CAbsRaceSettings& s, const IGDCareerRace& race, const SOptions& options) {
    const SGDChallenge& c = race.GetChallenge();
    s.m_bChallenge = race.GetMode() == eMode_Challenge;
    s.m_bNoOvertake = c.bNoOvertake;
    // An ending rule counts only together with the condition it belongs to: an end flag left set
    // while its condition is off must not end the race. The check points below follow the same
    // rule.
    s.m_bMinPosEndsRace = c.bMinPos && c.bMinPosEndRace;
    s.m_bNoKO = c.bNoKO;
    s.m_bKOAllEndsRace = false;
    s.m_bIntimidateAllEndsRace = false;
    s.m_bCheckPointsEndRace = c.bCheckPointSpeeds && c.bCheckPointsEndRace;
    s.m_bBrakingChallenge = c.bBrakingSecs;
    s.m_bSplineDistanceChallenge = c.bSplineDistance;
    s.m_bCheckPointChallenge = c.bCheckPointSpeeds;
    s.m_bCarConditionChallenge = c.bCarCondition;
    s.m_bCheckPointNoEnd = false;
    s.m_bReportSplits = true;
    s.m_bNitroChallenge = c.bNitroSecs;
    // The mask is taken only while the no-damage rule is on, so a stale mask in the career data
    // has no effect.
    s.m_uiNoDamageMask = c.bNoDamage ? c.ucNoDamageMask : 0;
    s.m_uiMinPosRank = 0;
    s.m_fMinCarCondition = 0.0f;
    s.m_fNoDamageLimit = 1.0f;
    s.m_fSplineDistance = c.fSplineDistance;
    s.m_fStartLineDistance = c.fStarLineDist;
    s.m_fBrakingSecs = c.fBrakingSecs;
    s.m_fNitroSecs = c.fNitroSecs;
    // The settings hold five check points: the career may give more, the rest is not taken.
    int n = c.pCheckPoints ? c.iNumCheckPoints : 0;
    // Both clamps protect the copy below: a count of 7 becomes 5, and a negative count or a null
    // table gives 0 and copies nothing. Entries past n keep the zeros of the allocation.
    if (n < 0) n = 0;
    if (n > SQW_ChallengeSettings::kMaxCheckPoints) n = SQW_ChallengeSettings::kMaxCheckPoints;
    s.m_iNumCheckPoints = n;
    for (int i = 0; i < n; ++i) s.m_aCheckPoints[i] = c.pCheckPoints[i];
    s.m_bSpeedInKmh = options.iSpeedUnit != 0;
}

}  // namespace

// Returns a complete settings record, or null when no race is selected, the number of cars is out
// of range, an allocation fails or a grid slot has no driver or car. What is returned must go back
// through ReleaseRaceSettings, which knows which pointers the record owns.
CAbsRaceSettings* CGDRXSingleEvent::NewRaceSettings() {
    IGDCareer* career = IGDCareer::GetAppInstance();
    IGDCareerRace* race = career ? career->GetSelectedRace() : nullptr;
    if (!race) {
        NOX::CLog::OnConsole("Race event %s: no career race selected\n", m_szName);
        return nullptr;
    }
    // The old results go before the checks below, so they are cleared even when the race is then
    // refused.
    race->ClearResults();
    const SOptions options(IGDGameOptions::GetAppInstance());
    // Humans and opponents share one grid: 7 opponents and 1 human make 8 and pass, 8 and 1 make 9
    // and are refused.
    const int numVehicles = race->GetNumOpponents() + race->GetNumHumans();
    // The race's tables hold 8 cars: more is refused here rather than written past them.
    if (numVehicles < 1 || numVehicles > CAbsRaceSettings::kMaxVehicles) {
        NOX::CLog::OnConsole("Race event %s: %d cars refused (1 to %d)\n", m_szName, numVehicles,
                             CAbsRaceSettings::kMaxVehicles);
        return nullptr;
    }
    // The zero fill matters later: the branches below set the time attack and ghost flags only
    // where they apply, and the release recognises unused vehicle entries by their null pointers.
    CAbsRaceSettings* s = NewZeroed<CAbsRaceSettings>(1);
    if (!s) return nullptr;

    const int mode = race->GetMode();
    const sRPG_GeneralPars* pars = career->GetGeneralPars();
    s->m_iCareerMode = mode;
    s->m_bWet = race->IsWet();
    // Set before the grid is built, because ReleaseRaceSettings walks this many entries when the
    // building stops halfway.
    s->m_iNumVehicles = numVehicles;
    s->m_poRPGParameters = career->GetGeneralPars();
    if (mode == eMode_TimeAttack) {
        s->m_iStartMode = CAbsRaceSettings::kStartRolling;
        s->m_bTimeAttack = true;
        s->m_bGhostEnabled = !options.bGhostOff;
        s->m_uiRaceKind = CAbsRaceSettings::kKindTimeAttack;
        s->m_iNumLaps = 0;
    } else if (mode == eMode_Tutorial) {
        s->m_iStartMode = CAbsRaceSettings::kStartRolling;
        s->m_uiRaceKind = CAbsRaceSettings::kKindTutorial;
        s->m_iNumLaps = 10000;
    } else {
        s->m_iStartMode = CAbsRaceSettings::kStartStanding;
        s->m_uiRaceKind = CAbsRaceSettings::kKindRace;
        s->m_iNumLaps = race->GetNumLaps();
    }
    s->m_iDifficulty = 1;
    const SGDChallenge& challenge = race->GetChallenge();
    // A time limit needs both the challenge mode and the challenge's own switch; otherwise the
    // field is -1.
    s->m_fTimeLimit = mode == eMode_Challenge && challenge.bTimeLimit ? challenge.fTimeLimit : -1.0f;
    s->m_fFinishTimeout = race->IsMultiplayer() ? 5.0f : -1.0f;
    // Zeros stand for records that the calls below do not fill in. A time attack asks the career
    // by track, weather and car, the other modes ask the race.
    float records[3] = {0.0f, 0.0f, 0.0f};
    if (mode == eMode_TimeAttack) career->GetTrackRecord(race->GetTrack(), race->IsWet(), race->GetCar(), records);
    else race->GetRecordTimes(records);
    s->m_fRecordLapTime = records[0];
    s->m_fRecordTime2 = records[1];
    s->m_fRecordTime3 = records[2];
    s->m_bSpareFlag = false;
    s->m_iVehicleSetupArg = 0;
    const SGDCareerTrack* track = career->GetTrack(race->GetTrack());
    // Without a track the file name stays the empty string of the zeroed record, and building goes
    // on.
    if (track) CopyPath(s->m_szTrackFile, race->IsWet() ? track->pszModelWet : track->pszModel);
    FillChallenge(*s, *race, options);

    float skills[IGDCareerRace::kNumSkills];
    // A race may bring its own player skills. The current ones are saved before they are replaced,
    // and they stay replaced while the loop reads the drivers' values.
    const bool playerSkills = race->GetPlayerSkills(skills);
    if (playerSkills) {
        career->SaveTmpSkills();
        career->SetPlayerSkills(skills);
    }
    bool built = true;
    // Ones are the values used if the career leaves the array untouched.
    float tutorialCar[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    career->GetTutorialCarValues(tutorialCar);
    // Each pass builds one slot completely or clears built, which ends the loop.
    for (int i = 0; i < numVehicles && built; ++i) {
        IGDCareerDriver* driver = race->GetGridDriver(i);
        const SGDCareerCar* car = career->GetCar(race->GetGridCarId(i));
        CVehicleCfg* cfg = NewZeroed<CVehicleCfg>(1);
        SQW_DamageInfo* damage = NewZeroed<SQW_DamageInfo>(SQW_DamageInfo::kDamageableParts);
        // One test covers missing career data and failed allocations. Neither record is in the
        // settings yet, so both are released here; the general release could not find them.
        if (!driver || !car || !cfg || !damage) {
            NOX::CLog::OnConsole("Race event %s: grid slot %d has no driver or car\n", m_szName, i);
            NOX::NOX_SAFE_DELETE_A(cfg);
            NOX::NOX_SAFE_DELETE_A(damage);
            built = false;
            // Leaving the loop instead of the method keeps the way to RestoreTmpSkills and to the
            // release of the slots already built.
            break;
        }
        // From here on the settings own the configuration, and through it the damage record.
        s->m_apVehicleCfg[i] = cfg;
        cfg->m_poDamageInfo = damage;
        CopyPath(cfg->m_szModelFile, car->pszModel3d);
        cfg->m_poRaceData = GetRaceData(i);
        FillGameParams(cfg->m_oGameParams, *driver, *car, track, *race, pars);
        CopyPath(cfg->m_szCarName, car->pszName);
        CopyPath(cfg->m_szCarFolder, "Standard");
        CopyPath(cfg->m_szCarFolder2, "Standard");
        CopyPath(cfg->m_szSoundCfg, car->pszSoundCfg);
        cfg->m_iPaintwork = race->GetGridDriverPaintwork(i);
        cfg->m_iColor = race->GetGridDriverColor(i);
        cfg->m_bRacing = car->bRacing;
        cfg->m_iTeamPalette = race->GetGridDriverTeamPalette(i);
        cfg->m_iGraphicsIndex = -1;
        // The career names no race number: each car carries its grid slot's, counted
        // from 1 (the plates hold one digit).
        cfg->m_ucNumber = static_cast<uint8_t>((i + 1) % 10);

        sQW_RPGGameParameters& g = cfg->m_oGameParams;
        const bool human = race->IsGridDriverHuman(i);
        if (human) {
            // Human slots are counted from the player's starting position: with position 6, slot 6
            // is player 0 and slot 7 is player 1, each with a controller configuration of its own.
            const int player = i - race->GetPlayerStartingPos();
            cfg->m_iControllerCfg = options.pOptions ? options.pOptions->GetControllerCfg(player) : 0;
            cfg->m_iGearMode = options.iGear == 0 ? 1 : 0;
            cfg->m_bAbs = options.bAbs;
            cfg->m_bTractionControl = options.bTraction;
            cfg->m_uiFlags |= CVehicleCfg::kFlagHuman;
        } else {
            // Computer cars ignore the player's options and have both driving aids on.
            cfg->m_iGearMode = 0;
            cfg->m_iControllerCfg = 0;
            cfg->m_bAbs = true;
            cfg->m_bTractionControl = true;
        }
        if (mode == eMode_Tutorial) {
            // The human car takes the throttle values of the first opponent, without the race's
            // multiplier; with no opponent it keeps its own. The car values after this block go to
            // each car in the tutorial, human or not.
            if (human) {
                if (IGDCareerDriver* first = race->GetOpponent(0)) {
                    const SGDAIParams ai = first->GetAIParams();
                    g.fSplineThrottleMult = ai.fSplineThrottleMultTreshold;
                    g.fThrottleTresholdInvRadiusLimit = ai.fThrottleTresholdInvRadiusLimit;
                }
            }
            g.fCarBrakingForce = tutorialCar[0];
            g.fCarGrip = tutorialCar[1];
            g.fCarSteering = tutorialCar[2];
            g.fCarTorque = tutorialCar[3];
            if (pars) {
                g.fSlipstreamGraceTime = pars->oTutorial.fDTSlipstream;
                g.fCunningValidTime = pars->oTutorial.fCunningValid;
            }
        }
        // With fMinVisionPoints at 10 this gives 990. It must come before the mode rules, since
        // several of them set the maximum back to 0.
        if (career->IsFirstCheatOn() && pars) g.fTigerPointsMax = 99.0f * pars->fMinVisionPoints;
        if (mode == eMode_InstantAction || mode == eMode_Tournament) {
            g.fTigerPointsMax = 0.0f;
            g.fCarConditionDamage = 0.0f;
            g.fIntimidationRange = 0.0f;
            g.fIntimidationPower = 0.0f;
        }
        if (mode == eMode_Survivor) {
            g.fTigerPointsMax = 0.0f;
            g.fIntimidationRange = 0.0f;
            g.fIntimidationPower = 0.0f;
            // Only the start is scaled, for each car of the grid: a condition of 100 and a
            // survivor share of 0.6 start at 60, with the maximum still 100.
            g.fCarConditionStart = driver->GetCarCondition() * race->GetSurvivorCarCondition();
        }
        if (human && mode == eMode_Challenge) {
            if (challenge.bNoTiger) g.fTigerPointsMax = 0.0f;
            if (challenge.bDriverCondPercRed) {
                // Start and maximum drop together here, and the next rule takes its share of the
                // reduced maximum, so the order counts: a condition of 100 with 0.8 gives 80 for
                // both, then a start share of 0.5 gives 40 of 80.
                g.fDriverConditionStart = g.fDriverConditionMax = driver->GetCondition() * challenge.fDriverCondPercRed;
            }
            if (challenge.bStartDriverCond) g.fDriverConditionStart = g.fDriverConditionMax * challenge.fStartDriverCond;
            if (challenge.bCarCondition) g.fCarConditionStart *= challenge.fCarCondition;
            if (challenge.bNitroSecs) {
                // Ten vision points per nitro second: 3 seconds give 30 points. The regeneration
                // rate is set to 0 so that the stock does not refill.
                g.fVisionPoints = 10.0f * challenge.fNitroSecs;
                g.fVisionRegenRate = 0.0f;
            }
        }
    }
    // Runs after a failed build too, so the race's skills never stay in the career.
    if (playerSkills) career->RestoreTmpSkills();

    // With a single car, entry 1 of the table is free for the ghost. m_iNumVehicles stays 1, so
    // the ghost is not counted as a car.
    if (built && mode == eMode_TimeAttack && numVehicles == 1) {
        // The ghost car: a copy of the player's configuration sharing its damage record.
        CVehicleCfg* ghost = NewZeroed<CVehicleCfg>(1);
        if (ghost) {
            *ghost = *s->m_apVehicleCfg[0];
            IQW_GhostManager* ghosts = IQW_GhostManager::GetAppInstance();
            // Fill comes after the copy, so that the loaded ghost's data replaces the player's;
            // without a loaded ghost the plain copy stands.
            if (ghosts && ghosts->GetLoadedGhost()) ghosts->GetLoadedGhost()->Fill(ghost);
            s->m_apVehicleCfg[1] = ghost;
        } else {
            built = false;
        }
    }
    if (!built) {
        ReleaseRaceSettings(s);
        return nullptr;
    }
    return s;
}

// Frees what NewRaceSettings allocated, also from a half-built record. The career's general
// parameters and each car's race data are only borrowed and stay alone.
void CGDRXSingleEvent::ReleaseRaceSettings(CAbsRaceSettings* settings) {
    if (!settings) return;
    for (int i = 0; i < settings->m_iNumVehicles && i < CAbsRaceSettings::kMaxVehicles; ++i) {
        CVehicleCfg*& cfg = settings->m_apVehicleCfg[i];
        if (!cfg) continue;
        // The damage record goes first, as its only pointer here lies in the configuration.
        NOX::NOX_SAFE_DELETE_A(cfg->m_poDamageInfo);
        NOX::NOX_SAFE_DELETE_A(cfg);
    }
    // The settings themselves say whether entry 1 is a ghost configuration (its damage
    // record is the player's, freed above), whatever the game's mode is by now.
    if (settings->m_bTimeAttack && settings->m_iNumVehicles == 1) NOX::NOX_SAFE_DELETE_A(settings->m_apVehicleCfg[1]);
    NOX::NOX_SAFE_DELETE_A(settings);
}
