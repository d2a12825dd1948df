/*
 * Holds the audio settings the engine passes in and counts its update and render calls, which
 * report success without further work.
 */
#include "Engine/CWIIAudioDevice.h"

namespace NOX {

CWIIAudioDevice* g_pWIIAudioDevice = nullptr;

CWIIAudioDevice::CWIIAudioDevice()
    : m_pEngine(nullptr),
      m_eSpeakerConfig(AUDIO_SPEAKER_STEREO),
      m_eCoordSystem(eCoordSystemLH),
      m_bInitialized(false),
      m_bFMVOverride(false),
      m_uiUpdates(0),
      m_uiRenders(0) {}

CWIIAudioDevice::~CWIIAudioDevice() {
    // The constructor does not set the global pointer; it is cleared only when it names this
    // device.
    if (g_pWIIAudioDevice == this) g_pWIIAudioDevice = nullptr;
}

int CWIIAudioDevice::Initialize(SAudioParams* params, CEngine* engine) {
    // Missing parameters are refused before any member changes, so an earlier set-up stays intact.
    if (!params) return 0;
    m_oParams = *params;
    m_pEngine = engine;
    SetSpeakerConfig(params->eSpeakerConfig);
    m_bInitialized = true;
    return 1;
}

int CWIIAudioDevice::Terminate() {
    m_bInitialized = false;
    return 1;
}

int CWIIAudioDevice::Update() {
    ++m_uiUpdates;
    return 1;
}

int CWIIAudioDevice::Render(CRenderDevice*) {
    ++m_uiRenders;
    return 1;
}

}  // namespace NOX
