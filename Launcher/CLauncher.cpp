/*
 * Brings the engine up in a fixed order, hangs the game on it and tears it down again. Initialize
 * creates the engine, InitEngine configures it, and LoadBehaviour builds the chain from entity to
 * AI object to game behaviour inside the engine's entity manager. The steps share m_pEngine, and
 * those that find it null return early.
 */
#include "Launcher/CLauncher.h"

#include "Core/NoxNew.h"
#include "Core/Object.h"
#include "Engine/Runtime/CreateInterface.h"

const char* const CLauncher::BEHAVIOUR_DLLPATH = "PLX2_R.dll";
const char* const CLauncher::BEHAVIOUR_NAME = "PLX2Behaviour";

// During destruction the virtual call resolves to this class, so an override of Destroy in a
// derived class does not run here.
CLauncher::~CLauncher() { Destroy(); }

int CLauncher::Initialize() {
    // Switched on ahead of the engine's creation, so the registry is already active while the
    // engine is built.
    NOX::Object::EnableInstancesRegistry(true);
    NOX::Object::SetMaxDumpedObjectsNumber(100);
    m_pEngine = NOX_NEW NOX::CEngine;
    // The result is 1 here too; GetEngine returning null is how a caller can tell.
    if (!m_pEngine) return 1;
    InitEngine();
    LoadBehaviour(BEHAVIOUR_DLLPATH);
    return 1;
}

int CLauncher::Destroy() {
    if (m_pEngine) {
        m_pEngine->Terminate();
        NOX::NOX_SAFE_DELETE(m_pEngine);
    }
    return 1;
}

int CLauncher::InitEngine() {
    NOX::CEngine* engine = m_pEngine;
    if (!engine) return 1;
    engine->InitFileSystem();
    engine->SetEngineLogConfiguration("", "Halcyon8_Launcher", false, false, "", 0, 0);

    NOX::SEngineParams params;
    params.uiRegion = 2;
    params.szTitle = "Ridge Runners";
    params.uiWidth = 0;
    params.uiHeight = 0;
    params.uiColorBits = 32;
    params.uiDepthBits = 24;
    params.uiMultiSample = 0;
    params.uiSwapInterval = 2;
    engine->Initialize(&params);
    engine->SetCoordSystemType(NOX::eCoordSystemLH);
    engine->InitRenderDevice(&params);

    NOX::SAudioParams audio;
    audio.eSpeakerConfig = NOX::AUDIO_SPEAKER_STEREO;
    audio.uiReserved = 0;
    engine->InitAudioDevice(&audio);
    engine->SetMultiThreadStatus(0);
    return 1;
}

int CLauncher::LoadBehaviour(const char*) {
    NOX::CEngine* engine = m_pEngine;
    if (!engine) return 0;
    NOX::CEntityManager* entities = engine->GetEntityManager();
    entities->GetBehavioursManager().SetAllocator(engine->GetAllocator());

    NOX::IBehaviourBase* game = nullptr;
    CreateInterface(&game, engine->GetAllocator());
    if (!game) return 0;

    // The wrapper takes over the reference the game's entry gave.
    NOX::CBehaviour* wrapper = NOX_NEW NOX::CBehaviour(game);
    // Without a wrapper nobody has taken over the game's reference, so it is given back here.
    if (!wrapper) {
        NOX::Release(game);
        return 0;
    }
    entities->GetBehavioursManager().Add(wrapper);

    NOX::CEntity* entity = NOX::CEntityManager::Create();
    NOX::CAIBase* ai = NOX::CAIManager::Create();
    if (entity) {
        entities->Add(entity);
        entity->SetName(BEHAVIOUR_NAME);
    }
    // Entity and AI object may each be missing; the links that can be made are made, and the
    // result is still 1.
    if (ai) entities->GetAIManager().Add(ai);
    game->SetEngine(engine);
    if (ai) ai->SetBehaviour(game);
    if (entity) entity->SetAI(ai);

    // The lists and the links keep them alive now.
    NOX::Release(wrapper);
    if (entity) NOX::Release(entity);
    if (ai) NOX::Release(ai);
    return 1;
}
