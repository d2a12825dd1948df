#include "QuibPlayer/Player/CQW_ZFlashFile.h"

#include <cmath>
#include <cstring>

#include "Core/NoxNew.h"
#include "FSMLib/CFSMMachine.h"
#include "QuibPlayer/Views/CQW_ZAction.h"
#include "QuibPlayer/Display/CQW_ZAllocator.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Text/CQW_ZTextDictionary.h"
#include "QuibPlayer/Sound/CQW_ZSoundMng.h"
#include "QuibPlayer/Textures/CQW_ZTextureMng.h"
#include "QuibPlayer/Views/CQW_ZTransitionMng.h"
#include "QuibPlayer/Views/CQW_ZView.h"

namespace {

const char kMovieEnd[] = "MOVIEEND";

// The movie's graphics library: its base name (no folder, no extension) with the
// library extension; false when it does not fit.
bool GetLibraryName(const char* movie, char* out, size_t size) {
    const char* base = movie;
    for (const char* p = movie; *p; ++p) {
        if (*p == '\\' || *p == '/') base = p + 1;
    }
    const char* dot = std::strrchr(base, '.');
    const size_t length = dot ? static_cast<size_t>(dot - base) : std::strlen(base);
    const size_t extension = std::strlen(CQW_ZPlayerCfg::s_szGraphicsLibExtension);
    if (length + extension + 1 > size) return false;
    std::memcpy(out, base, length);
    std::memcpy(out + length, CQW_ZPlayerCfg::s_szGraphicsLibExtension, extension + 1);
    return true;
}

// The movie's sound library: the sound folder, the movie's base name and the sound
// library extension; false when it does not fit.
bool GetSoundLibraryName(const char* movie, char* out, size_t size) {
    const char* base = movie;
    for (const char* p = movie; *p; ++p) {
        if (*p == '\\' || *p == '/') base = p + 1;
    }
    const char* dot = std::strrchr(base, '.');
    const size_t length = dot ? static_cast<size_t>(dot - base) : std::strlen(base);
    const size_t folder = std::strlen(CQW_ZPlayerCfg::s_szSoundPath);
    const size_t extension = std::strlen(CQW_ZPlayerCfg::s_szSoundLibExtension);
    if (folder + length + extension + 1 > size) return false;
    std::memcpy(out, CQW_ZPlayerCfg::s_szSoundPath, folder);
    std::memcpy(out + folder, base, length);
    std::memcpy(out + folder + length, CQW_ZPlayerCfg::s_szSoundLibExtension, extension + 1);
    return true;
}

}  // namespace

CQW_ZFlashFile::CQW_ZFlashFile(CQW_ZPlayer* player, u32 loadIndex)
    : m_poNext(nullptr), m_poPrev(nullptr), m_uiLoadIndex(loadIndex), m_szName(nullptr), m_uiFrameCount(0),
      m_fFrameRate(0.0f), m_bVisible(1), m_bFrozen(0), m_poPlayer(player), m_poParser(nullptr), m_poView(nullptr),
      m_poNavigationMng(nullptr), m_poTransitionMng(nullptr), m_poTextDictionary(nullptr), m_poRetiredText(nullptr), m_poCharacterMng(nullptr),
      m_poDisplayList(nullptr), m_poAllocator(player ? &player->GetAllocator() : nullptr), m_poRunningAction(nullptr),
      m_fFrameCountdown(0.0f), m_uiFramesPlayed(0), m_poActions(nullptr), m_bCloseRequest(0), m_bMemoryResident(0),
      m_bCleanCharacters(1), m_bNotifyEnd(1), m_eLayer(eLAYER_1), m_bInFrame(0),
      m_uiMadeInPass(player ? player->GetPass() : 0), m_ucChain(1) {}

CQW_ZFlashFile::CQW_ZFlashFile(CQW_ZFlashFile* replaced)
    : CQW_ZFlashFile(replaced ? replaced->m_poPlayer : nullptr, replaced ? replaced->m_uiLoadIndex : 0) {
    if (!replaced) return;
    m_poAllocator = replaced->m_poAllocator;
    if (replaced->m_uiMadeInPass == m_uiMadeInPass) m_ucChain = 2;
    // The replacement takes the replaced movie's place in the play order.
    m_eLayer = replaced->m_eLayer;
    m_poView = replaced->m_poView;
    replaced->m_poView = nullptr;
    if (m_poView) m_poView->ChangedFile(this);
}

CQW_ZFlashFile::~CQW_ZFlashFile() { Reset(); }

int CQW_ZFlashFile::Open(const char* name) {
    if (!name) return 0;
    const size_t length = std::strlen(name);
    m_szName = NOX::NoxNewA<char>(length + 1, __FILE__, __LINE__, __func__, 8);
    if (!m_szName) return 0;
    std::memcpy(m_szName, name, length + 1);
    m_fFrameRate = 0.0f;
    m_fFrameCountdown = 0.0f;
    m_uiFramesPlayed = 0;
    m_bVisible = 1;
    m_bFrozen = 0;

    // A movie without a dictionary of its own is no error, but its texts that name a key
    // find none (the shared texts are reached through a movie's own dictionary).
    char dictionary[CQW_ZPlayerCfg::kPathSize];
    if (CQW_ZTextDictionary::GetMovieDictionaryName(name, dictionary, sizeof dictionary)) {
        m_poTextDictionary =
            CQW_ZTextDictionary::LoadBinary(m_poPlayer ? &m_poPlayer->GetTextMng() : nullptr, this, dictionary);
    }
    m_poCharacterMng = NOX_NEW CQW_ZCharacterMng(this, CQW_ZPlayerCfg::s_uiNUserDefinedCharacters);
    m_poDisplayList = m_poCharacterMng ? NOX_NEW CQW_ZDisplayList(this) : nullptr;
    if (!m_poDisplayList) {
        Reset();
        return 0;
    }
    m_poDisplayList->SetCharacterMng(m_poCharacterMng);
    m_poSoundMng = NOX_NEW CQW_ZSoundMng(this, m_poPlayer ? &m_poPlayer->GetSndMng() : nullptr);
    if (!m_poSoundMng) {
        Reset();
        return 0;
    }

    m_poNavigationMng = NOX_NEW CQW_ZNavigationMng(m_poPlayer ? &m_poPlayer->GetInputMng() : nullptr, this);
    m_poTransitionMng =
        m_poNavigationMng ? NOX_NEW CQW_ZTransitionMng(this, m_poPlayer ? m_poPlayer->GetStateMachine() : nullptr)
                          : nullptr;
    if (!m_poTransitionMng) {
        Reset();
        return 0;
    }

    // The movie's own graphics library, named after it; its bitmaps find their textures
    // there as their tags are read. A movie without one shows its bitmaps untextured.
    m_poTextureMng = NOX_NEW CQW_ZTextureMng(m_poPlayer ? &m_poPlayer->GetTxtMng() : nullptr);
    if (!m_poTextureMng) {
        Reset();
        return 0;
    }
    m_poTextureMng->SetCharacters(m_poCharacterMng);
    char library[CQW_ZPlayerCfg::kPathSize];
    if (GetLibraryName(name, library, sizeof library)) m_poTextureMng->LoadLibrary(library, false);
    // Its sound library likewise; without one its sounds come from the standard library.
    if (GetSoundLibraryName(name, library, sizeof library)) m_poSoundMng->LoadLibrary(library, false);

    m_poActions = nullptr;
    m_bCloseRequest = 0;
    m_poParser = NOX_NEW CQW_ZBinParser(this);
    if (!m_poParser || !m_poParser->Open(name)) {
        Reset();
        return 0;
    }
    m_fFrameRate = m_poParser->GetFrameRate();
    m_uiFrameCount = m_poParser->GetFrameCount();
    return 1;
}

void CQW_ZFlashFile::ReleaseActions() {
    CQW_ZAction* action = m_poActions;
    m_poActions = nullptr;
    while (action) action = action->Release(this);
}

void CQW_ZFlashFile::Reset() {
    ReleaseActions();
    if (m_poDisplayList) m_poDisplayList->CleanDisplayList();
    if (m_poView) {
        CQW_ZView* view = m_poView;
        m_poView = nullptr;
        view->UninitWindow();
    }
    NOX::NoxDeleteA(m_szName, NOX::gmem, __FILE__, __LINE__, __func__);
    m_szName = nullptr;
    NOX::NoxDelete(m_poDisplayList, NOX::gmem, __FILE__, __LINE__, __func__);
    m_poDisplayList = nullptr;
    // Libraries destroyed from here on have no characters of this movie to tell.
    if (m_poTextureMng) m_poTextureMng->SetCharacters(nullptr);
    NOX::NoxDelete(m_poCharacterMng, NOX::gmem, __FILE__, __LINE__, __func__);
    m_poCharacterMng = nullptr;
    // After the characters, whose bitmaps give their textures back to it.
    NOX::NoxDelete(m_poTextureMng, NOX::gmem, __FILE__, __LINE__, __func__);
    m_poTextureMng = nullptr;
    // After the characters too, whose sounds give their instances back to its libraries.
    if (m_poSoundMng) m_poSoundMng->UnloadLibraries();
    NOX::NoxDelete(m_poSoundMng, NOX::gmem, __FILE__, __LINE__, __func__);
    m_poSoundMng = nullptr;
    if (m_poTextDictionary) m_poTextDictionary->Release();
    m_poTextDictionary = nullptr;
    CQW_ZTextDictionary::ReleaseRetired(&m_poRetiredText);
    NOX::NoxDelete(m_poNavigationMng, NOX::gmem, __FILE__, __LINE__, __func__);
    m_poNavigationMng = nullptr;
    NOX::NoxDelete(m_poTransitionMng, NOX::gmem, __FILE__, __LINE__, __func__);
    m_poTransitionMng = nullptr;
    if (m_poParser) {
        if (m_poParser->IsOpen()) m_poParser->Close();
        NOX::NoxDelete(m_poParser, NOX::gmem, __FILE__, __LINE__, __func__);
        m_poParser = nullptr;
    }
    m_bCloseRequest = 0;
}

void CQW_ZFlashFile::Close() {
    if (m_bInFrame) {
        m_bCloseRequest = 1;
        return;
    }
    if (m_poPlayer) m_poPlayer->RemoveFile(this);
    if (!m_bMemoryResident) {
        CQW_ZFlashFile* self = this;
        NOX::NoxDelete(self, NOX::gmem, __FILE__, __LINE__, __func__);
        return;
    }
    Rewind();
}

void CQW_ZFlashFile::Rewind() {
    if (m_poDisplayList) m_poDisplayList->CleanDisplayList();
    if (m_poParser) m_poParser->Rewind();
    if (m_poNavigationMng) m_poNavigationMng->ForgetFocus();
    m_fFrameCountdown = 0.0f;
    // Standard-library sounds still playing are finished by the player.
    if (m_poSoundMng) m_poSoundMng->EndOfMovie(true);
    if (m_poTransitionMng) m_poTransitionMng->Reset();
    if (m_poView) {
        CQW_ZView* view = m_poView;
        m_poView = nullptr;
        view->UninitWindow();
    }
    m_bCloseRequest = 0;
    if (m_poDisplayList) m_poDisplayList->SetOffset(0.0f, 0.0f);
    ReleaseActions();
    // The definition tags make the characters again when the movie plays again.
    if (m_bCleanCharacters && m_poCharacterMng) m_poCharacterMng->CleanCharacterList();
    m_uiFramesPlayed = 0;
}

void CQW_ZFlashFile::RestartCountdown() {
    const float step = 1.0f / m_fFrameRate;
    // However long the game frame was, the next movie frame is due more than nothing and at
    // most one step from now: the remainder is taken at once rather than by adding steps,
    // which a very long frame would make a very long loop (or an endless one, once the
    // step no longer changes a large countdown). A countdown that lands on 0 exactly (a
    // game frame a whole number of movie frames long) still waits a whole step: left at
    // 0, the next game frame would show a frame of its own, and a movie of 30 frames a
    // second would play at the game's 60.
    if (m_fFrameCountdown < -step) m_fFrameCountdown = std::fmod(m_fFrameCountdown, step);
    for (int i = 0; i < 2 && m_fFrameCountdown <= 0.0f; ++i) m_fFrameCountdown += step;
    if (!std::isfinite(m_fFrameCountdown) || m_fFrameCountdown <= 0.0f) m_fFrameCountdown = step;
}

void CQW_ZFlashFile::EndFrame() {
    ++m_uiFramesPlayed;
    m_bInFrame = 0;
    if (m_bCloseRequest) Close();
}

void CQW_ZFlashFile::Frame(float dt) {
    if (m_bFrozen) {
        if (m_poView) m_poView->Frame(dt);
        return;
    }
    m_bInFrame = 1;
    m_fFrameCountdown -= dt;
    bool parsed = false;
    if (m_fFrameCountdown <= 0.0f) {
        RestartCountdown();
        if (!Parse()) {
            EndFrame();
            return;
        }
        parsed = true;
    }
    // Actions queued by the running ones join the end of the queue and run in this pass;
    // a movie whose frames jump to each other on being shown would queue them for ever,
    // so a pass runs a bounded number and leaves the rest for the next frame.
    unsigned int run = 0;
    while (CQW_ZAction* action = run < kMaxActionsPerFrame ? m_poActions : nullptr) {
        ++run;
        m_poRunningAction = action;
        action->DoAction(this);
        m_poRunningAction = nullptr;
        m_poActions = action->GetNext();
        action->Release(this);
    }
    if (m_poDisplayList) {
        for (CQW_ZPlacedObj* obj = m_poDisplayList->GetFirstObj(); obj;) {
            CQW_ZPlacedObj* next = obj->GetNext();
            if (obj->IsEnabled()) obj->Frame(dt);
            obj = next;
        }
    }
    if (m_poSoundMng) m_poSoundMng->Frame(dt);
    if (m_poNavigationMng) m_poNavigationMng->Frame();
    if (m_poView) m_poView->Frame(dt);
    if (m_poTransitionMng) m_poTransitionMng->Frame(dt);
    // Characters that nothing shows age with the movie's frames, not with time.
    if (parsed && m_poCharacterMng) m_poCharacterMng->AgeIdleCharacters();
    EndFrame();
}

int CQW_ZFlashFile::Parse() {
    if (m_poParser && m_poParser->Parse(nullptr) != -1) return 1;
    // The main timeline is over; the cursor stays on its end, so this repeats at every
    // later frame time until the flow stops the movie.
    if (m_poSoundMng) m_poSoundMng->EndOfMovie(m_bKeepSounds != 0);
    CFSMMachine* machine = m_poTransitionMng ? m_poTransitionMng->GetStateMachine() : nullptr;
    if (machine && m_bNotifyEnd) {
        // The exit animation of an accepted transition has played: it goes now.
        if (const CQW_ZTransitionMng::SQW_ZTransition* pending = m_poTransitionMng->GetPendingExit()) {
            if (m_poView) m_poView->ExecuteTransition(pending);
            machine->SetEvent(pending->szName, CQW_FSMTag::eEVENT_PRIORITY_TOP, 0);
            if (m_poNavigationMng) m_poNavigationMng->SetLocked(true);
            return 1;
        }
        CQW_ZTransitionMng::SQW_ZTransition request;
        request.Set(kMovieEnd, CQW_ZTransitionMng::ePRIORITY_STATE_MACHINE, nullptr);
        int answer = m_poView ? m_poView->TransitionRequest(&request) : CQW_ZTransitionMng::eDECISION_NOW;
        if (answer == CQW_ZTransitionMng::eDECISION_ASK) answer = m_poTransitionMng->StateMachineDecision(kMovieEnd);
        if (answer != CQW_ZTransitionMng::eDECISION_REFUSED) {
            machine->SetEvent(kMovieEnd, CQW_FSMTag::eEVENT_PRIORITY_TOP, 0);
            if (m_poNavigationMng) m_poNavigationMng->SetLocked(true);
            return 1;
        }
    }
    Close();
    return 0;
}

void CQW_ZFlashFile::StopSounds() {
    if (m_poSoundMng) m_poSoundMng->StopSounds();
}

void CQW_ZFlashFile::AddAction(CQW_ZAction* action) {
    if (!action) return;
    action->SetNext(nullptr);
    if (!m_poActions) {
        m_poActions = action;
        return;
    }
    CQW_ZAction* last = m_poActions;
    while (last->GetNext()) last = last->GetNext();
    last->SetNext(action);
}

void CQW_ZFlashFile::RemoveActions(const CQW_ZBinSpriteBookMark* timeline) {
    if (!timeline) return;
    CQW_ZAction* previous = nullptr;
    CQW_ZAction* action = m_poActions;
    while (action) {
        if (action->GetTimeline() != timeline || action == m_poRunningAction) {
            previous = action;
            action = action->GetNext();
            continue;
        }
        action = action->Release(this);
        if (previous) {
            previous->SetNext(action);
        } else {
            m_poActions = action;
        }
    }
}

void CQW_ZFlashFile::ReloadText() {
    if (m_poTextDictionary) m_poTextDictionary = CQW_ZTextDictionary::Reload(m_poTextDictionary, &m_poRetiredText);
    if (!m_poDisplayList) return;
    for (CQW_ZPlacedObj* obj = m_poDisplayList->GetFirstObj(); obj; obj = obj->GetNext()) {
        obj->ReloadedDictionary(m_poTextDictionary);
    }
    if (m_poView) m_poView->TextsReloaded();
}

bool CQW_ZFlashFile::IsActive() const { return m_poNavigationMng && m_poNavigationMng->IsActive(); }

void CQW_ZFlashFile::SetActive(bool active) {
    if (m_poNavigationMng) m_poNavigationMng->SetActive(active);
}
