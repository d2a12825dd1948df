#include "Main/Flow/CGDController.h"

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "FSMLib/CFSMGroup.h"
#include "DataRaceLib/Cars/CGDCarTemplateMng.h"
#include "DataRaceLib/Events/CGDArcadeTrackList.h"
#include "DataRaceLib/Events/CGDSingleEvent.h"
#include "IOLib/CRWStruct.h"
#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "Main/Model/CDUXSettings.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_StreamPlayer.h"

CGDController::CGDController() { StaticSetUp(); }

void CGDController::StaticSetUp() { RegisterBackgrounds(); }

CGDController::~CGDController() {
    CGDArcadeTrackList* list = m_oGameModel.GetArcadeTrackList();
    if (list) {
        m_oGameModel.SetArcadeTrackList(nullptr);
        list->Release();
    }
    m_oGhosts.Reset();
    // A save library still held goes with its reference.
    m_oSaving.ReleaseSaveAccess();
    // The model goes with the members, the graph with the machine's destructor.
}

CFSMGroup* CGDController::GroupInstance(const char* name, void (*build)(CGDController&, CFSMState* root)) {
    CFSMGroupMng& groups = GetGroupMng();
    CFSMState* root = groups.GetRootState(name);
    if (!root) {
        root = groups.CreateGroup(name, this);
        if (!root) {
            NOX::CLog::OnConsole("CGDController: no room for the group %s\n", name);
            return nullptr;
        }
        build(*this, root);
    }
    CFSMGroup* place = NOX_NEW CFSMGroup;
    if (place) place->SetInitialState(root);
    return place;
}

void CGDController::Init() {
    m_oGameModel.SetMenuMode(CDUX_GameModel::eMM_None);

    if (CDUXSettings* settings = m_oGameModel.GetSettings()) {
        settings->LoadConfig("Data\\GameConfig.xml", true);
        // The layout goes back to 0 in the options and in their snapshot: the second
        // GetGameOptionsCfg copies the cleared values into the snapshot.
        CDUXSettings::SGameOptionsCfg* options = settings->GetGameOptionsCfg();
        for (int8_t& layout : options->iControllerCfg) layout = 0;
        settings->GetGameOptionsCfg();
        settings->ApplyCfgChanges();
        // The race events and the races reach the options (and the career's selected
        // race's guide) through the application for the whole run; the settings take
        // them away again when the game model goes.
        settings->AnswerRaces(true);
    }
    // The race events read the selected race from the career and write its results back
    // through the model's race career for the whole run, like the options above.
    m_oGameModel.GetRaceCareer()->AnswerRaces(true);

    if (CQW_AudioManager* audio = CQW_AudioManager::GetManager()) {
        if (CQW_StreamPlayer* music = audio->GetStreamPlayer(0)) music->Stop();
    }
    CGDCarTemplateMng::s_oMe.Init();
    ReadArcadeTrackList();

    Build();
    CFSMMachine::Init();
}

void CGDController::ReadArcadeTrackList() {
    // The reader's retry gives up after a bounded wait: a file that never opens leaves
    // the list empty and the start goes on.
    CRWStruct* reader = NOX_NEW CRWStruct;
    if (!reader) {
        NOX::CLog::OnConsole("CGDController: no memory to read %s, no arcade races\n", CGDArcadeTrackList::kFileName);
        return;
    }
    const int handle = reader->OpenRead(CGDArcadeTrackList::kFileName, true);
    if (handle >= 0) {
        m_oGameModel.SetArcadeTrackList(CGDArcadeTrackList::Deserialize(reader, handle));
        reader->Close(handle);
    } else {
        NOX::CLog::OnConsole("CGDController: %s cannot be read, no arcade races\n", CGDArcadeTrackList::kFileName);
    }
    NOX::NOX_SAFE_DELETE(reader);
}

CGDSingleEvent* CGDController::CurrentRaceEvent() { return m_oGameModel.GetCurrentRace(); }

void CGDController::Frame(float dt) {
    CQW_GDController::Frame(dt);
    if (m_iRaceRunState == eRR_Running) {
        if (CGDSingleEvent* race = CurrentRaceEvent()) race->MoveRace(dt);
    } else if (m_iRaceRunState == eRR_Starting) {
        m_iRaceRunState = eRR_Running;
    }
    if (m_bSaving) NotifySaving(dt);
}

void CGDController::NotifySaving(float dt) {
    if (m_fSavingTime <= 0.0f) return;
    m_fSavingTime -= dt;
    if (m_fSavingTime > 0.0f) return;
    m_bSaving = false;
    if (m_bPendingProceed) {
        SetEvent("MCPROCEED", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0);
        m_bPendingProceed = false;
    }
}

void CGDController::StartSavingMessage() {
    m_bPendingProceed = false;
    m_bSaving = true;
    m_fSavingTime = kSavingMessageTime;
}

void CGDController::ProceedAfterSavingMessage() {
    if (!m_bSaving)
        SetEvent("MCPROCEED", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0);
    else
        m_bPendingProceed = true;
}
