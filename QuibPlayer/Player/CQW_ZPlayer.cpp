#include "QuibPlayer/Player/CQW_ZPlayer.h"

#include <cctype>
#include <cstring>

#include "Core/GMatrix.h"
#include "Core/GVector3.h"
#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/World/CWorldManager.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Navigation/CQW_ZInputMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Views/CQW_ZView.h"
#include "QuibPlayer/Views/CQW_ZViewsState.h"

namespace {

// The length of a movie name without the extension of its file name.
size_t StemLength(const char* name) {
    const char* dot = nullptr;
    for (const char* p = name; *p; ++p) {
        if (*p == '/' || *p == '\\' || *p == ':') {
            dot = nullptr;
        } else if (*p == '.') {
            dot = p;
        }
    }
    return dot ? static_cast<size_t>(dot - name) : std::strlen(name);
}

// Two movie names name the same movie: equal but for letter case and the separator
// written, each without the extension of its file name.
bool SameMovieName(const char* a, const char* b) {
    const size_t n = StemLength(a);
    if (StemLength(b) != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x == '/') x = '\\';
        if (y == '/') y = '\\';
        if (std::tolower(static_cast<unsigned char>(x)) != std::tolower(static_cast<unsigned char>(y))) return false;
    }
    return true;
}

}  // namespace

CQW_ZPlayer::CQW_ZPlayer(NOX::CEngine* engine)
    : m_oTextMng(), m_poEngine(engine), m_poFirst(nullptr), m_poCursor(nullptr), m_fLastFrameTime(0.0f), m_poStateMachine(nullptr),
      m_uiNextLoadIndex(1), m_pfnViewFactory(nullptr), m_poResidents(nullptr), m_uiNextMemoryId(1), m_oAllocator(),
      m_poWorld(nullptr) {
    m_oTextMng.SetPlayer(this);
    m_oInputMng.SetPlayer(this);
    m_oInputMng.SetInputManager(engine ? engine->GetInputManager() : nullptr);
    for (int pad = 0; pad < CQW_ZInputMng::kPads; ++pad) m_oInputMng.ResetInput(pad);
    NOX::CWorld* world = NOX::CWorldManager::Create(CQW_Z2dManager::kClassId);
    if (world && world->GetClassId() == CQW_Z2dManager::kClassId) {
        m_poWorld = static_cast<CQW_Z2dManager*>(world);
    } else {
        NOX::Release(world);
    }
    if (m_poWorld) {
        if (engine) engine->GetWorldManager()->Add(m_poWorld);
        m_poWorld->SetEngine(engine);

        NOX::CObject3d* node = NOX::CObjects3dManager::Create(NOX::CCamera::kClassId);
        if (node && node->GetClassId() == NOX::CCamera::kClassId) {
            NOX::CCamera* camera = static_cast<NOX::CCamera*>(node);
            const NOX::GVector2& size = CQW_ZPlayerCfg::s_vLogicalSize;
            // The box spans the logical screen, x from 0 to its width, written as a
            // right-handed camera takes it; a camera of the other handedness than the
            // engine's takes the engine's, which mirrors the horizontal pair. (Written
            // as it stands for the engine's own handedness, the pair would show x from
            // minus the width to 0.)
            camera->SetCoordSystemType(NOX::eCoordSystemRH);
            camera->SetProjectionType(NOX::CCamera::ePROJECTION_ORTHOGONAL);
            camera->SetFrustumParams(NOX::SFrustumParams(0.0f, size.x, 0.0f, size.y, 0.0f, 1.0f));
            if (engine && camera->GetCoordSystemType() != engine->GetCoordSystemType()) {
                camera->SetCoordSystemType(engine->GetCoordSystemType());
            }
            // The camera of the engine's handedness shows its node's -X on the right and
            // looks down its +Z: turned half round Y, its view keeps the movie's x (so x
            // 0 to 640 fills the screen instead of lying mirrored off it) and takes z as
            // it comes. Standing at z 1, its depth range runs from z 1 (near) to z 0
            // (far), so that a mask's quad at z 0.99 lies nearer than the shapes at z 0.
            NOX::GMatrix local(NOX::GMatrix::IdentityFlag);
            local.m[0] = -1.0f;
            local.m[10] = -1.0f;
            local.SetTranslation(NOX::GVector3(0.0f, CQW_ZPlayerCfg::GetCameraOffsetY(), 1.0f));
            camera->SetLocalMatrix(local);
            camera->ExecNotifyMatrixChanged();
            m_poWorld->SetCurrentCamera(camera);
        }
        NOX::Release(node);
    }
    if (engine && engine->GetRenderDevice()) engine->GetRenderDevice()->SetClearColor(NOX::GColor(0, 0, 0, 0));
    if (m_poWorld) {
        m_poWorld->Initialize();
        m_poWorld->SetPlayer(this);
    }
}

CQW_ZPlayer::~CQW_ZPlayer() {
    m_poCursor = m_poFirst;
    while (m_poCursor) {
        CQW_ZFlashFile* movie = m_poCursor;
        m_poCursor = movie->GetNext();
        movie->Close();
    }
    // The resident movies go too, so that the player's end leaves nothing behind.
    while (SResident* record = m_poResidents) {
        m_poResidents = record->poNext;
        DestroyMovie(record->poMovie);
        NOX::NoxDelete(record, NOX::gmem, __FILE__, __LINE__, __func__);
    }
    // The engine's list keeps the world; it must no longer reach this player.
    if (m_poWorld) {
        m_poWorld->SetPlayer(nullptr);
        NOX::Release(m_poWorld);
    }
}

void CQW_ZPlayer::DestroyMovie(CQW_ZFlashFile* movie) {
    movie->Reset();
    NOX::NoxDelete(movie, NOX::gmem, __FILE__, __LINE__, __func__);
}

bool CQW_ZPlayer::IsPlaying(const CQW_ZFlashFile* movie) const {
    // Looked for in the list, never read: a caller may ask about a movie that has gone.
    for (const CQW_ZFlashFile* m = m_poFirst; movie && m; m = m->GetNext()) {
        if (m == movie) return true;
    }
    return false;
}

void CQW_ZPlayer::Start(CQW_ZFlashFile* movie, const char* name) {
    CQW_ZView* view = m_pfnViewFactory ? m_pfnViewFactory(movie, name) : nullptr;
    AddFile(movie);
    if (view) {
        movie->SetView(view);
        view->InitWindow();
    }
    // A button held while the movie starts is no new press.
    if (CQW_ZNavigationMng* navigation = movie->GetNavigationMng()) {
        for (int pad = 0; pad < CQW_ZInputMng::kPads; ++pad)
            if (navigation->IsPadEnabled(pad)) m_oInputMng.ResetInput(pad);
    }
}

void CQW_ZPlayer::ReinsertFile(CQW_ZFlashFile* movie) {
    if (!movie || !IsPlaying(movie)) return;
    RemoveFile(movie);
    AddFile(movie);
}

u32 CQW_ZPlayer::Load(const char* name) {
    if (const u32 index = ExecuteFromMemory(name, true)) return index;
    CQW_ZFlashFile* movie = NOX_NEW CQW_ZFlashFile(this, m_uiNextLoadIndex);
    if (!movie) return 0;
    if (!movie->Open(name)) {
        DestroyMovie(movie);
        return 0;
    }
    const u32 index = m_uiNextLoadIndex++;
    Start(movie, name);
    return index;
}

u32 CQW_ZPlayer::ExecuteFromMemory(const char* name, bool notifyEnd) {
    if (!name) return 0;
    SResident* record = m_poResidents;
    while (record && (IsPlaying(record->poMovie) || !SameMovieName(record->poMovie->GetName(), name))) {
        record = record->poNext;
    }
    if (!record) return 0;
    CQW_ZFlashFile* movie = record->poMovie;
    const u32 index = m_uiNextLoadIndex++;
    movie->SetLoadIndex(index);
    movie->SetNotifyEnd(notifyEnd);
    if (CQW_ZNavigationMng* navigation = movie->GetNavigationMng()) {
        navigation->SetActive(true);
        navigation->SetLocked(false);
    }
    Start(movie, movie->GetName());
    return index;
}

void CQW_ZPlayer::AddFile(CQW_ZFlashFile* movie) {
    movie->m_poNext = nullptr;
    movie->m_poPrev = nullptr;
    if (!m_poFirst) {
        m_poFirst = movie;
        return;
    }
    const CQW_ZFlashFile::EQW_ZViewLayer layer = movie->GetLayer();
    CQW_ZFlashFile* before = m_poFirst;  // the movie that will follow the new one; null: the end
    CQW_ZFlashFile* last = nullptr;
    if (layer != CQW_ZFlashFile::eLAYER_0) {
        for (CQW_ZFlashFile* m = m_poFirst; m; m = m->m_poNext) last = m;
        before = nullptr;
        if (layer != CQW_ZFlashFile::eLAYER_3) {
            before = m_poFirst;
            while (before && before->GetLayer() <= layer) before = before->m_poNext;
        }
    }
    if (before) {
        movie->m_poNext = before;
        movie->m_poPrev = before->m_poPrev;
        if (before->m_poPrev) {
            before->m_poPrev->m_poNext = movie;
        } else {
            m_poFirst = movie;
        }
        before->m_poPrev = movie;
    } else {
        movie->m_poPrev = last;
        last->m_poNext = movie;
    }
}

void CQW_ZPlayer::RemoveFile(CQW_ZFlashFile* movie) {
    if (!IsPlaying(movie)) return;
    CQW_ZFlashFile* next = movie->m_poNext;
    if (movie->m_poPrev) movie->m_poPrev->m_poNext = next;
    if (next) next->m_poPrev = movie->m_poPrev;
    if (m_poFirst == movie) m_poFirst = next;
    if (m_poCursor == movie) m_poCursor = next;
    movie->m_poNext = nullptr;
    movie->m_poPrev = nullptr;
}

void CQW_ZPlayer::Unload(u32 loadIndex) {
    if (CQW_ZFlashFile* movie = GetFile(loadIndex)) movie->Close();
}

CQW_ZFlashFile* CQW_ZPlayer::GetFile(u32 loadIndex) const {
    for (CQW_ZFlashFile* movie = m_poFirst; movie; movie = movie->GetNext()) {
        if (movie->GetLoadIndex() == loadIndex) return movie;
    }
    return nullptr;
}

CQW_ZFlashFile* CQW_ZPlayer::GetResidentFile(u32 memoryId) const {
    for (SResident* record = m_poResidents; record; record = record->poNext) {
        if (record->uiMemoryId == memoryId) return record->poMovie;
    }
    return nullptr;
}

u32 CQW_ZPlayer::LoadInMemory(const char* name, bool cleanCharactersOnClose) {
    SResident* record = NOX_NEW SResident();
    CQW_ZFlashFile* movie = record ? NOX_NEW CQW_ZFlashFile(this, 0) : nullptr;
    if (!movie) {
        NOX::NoxDelete(record, NOX::gmem, __FILE__, __LINE__, __func__);
        return 0;
    }
    movie->SetMemoryResident(true);
    movie->SetCleanCharacters(cleanCharactersOnClose);
    record->poMovie = movie;
    record->uiMemoryId = m_uiNextMemoryId;
    if (!movie->Open(name)) {
        DestroyMovie(movie);
        NOX::NoxDelete(record, NOX::gmem, __FILE__, __LINE__, __func__);
        return 0;
    }
    SResident** tail = &m_poResidents;
    SResident* previous = nullptr;
    while (*tail) {
        previous = *tail;
        tail = &(*tail)->poNext;
    }
    record->poPrev = previous;
    *tail = record;
    return m_uiNextMemoryId++;
}

void CQW_ZPlayer::UnloadFromMemory(u32 memoryId) {
    SResident* record = m_poResidents;
    while (record && record->uiMemoryId != memoryId) record = record->poNext;
    if (!record) return;
    if (record->poPrev) {
        record->poPrev->poNext = record->poNext;
    } else {
        m_poResidents = record->poNext;
    }
    if (record->poNext) record->poNext->poPrev = record->poPrev;
    CQW_ZFlashFile* movie = record->poMovie;
    NOX::NoxDelete(record, NOX::gmem, __FILE__, __LINE__, __func__);
    if (movie->IsInFrame()) {
        // Its own frame is running (a view or an action asked): the movie becomes a
        // fresh one, which the end of that frame closes and destroys.
        movie->SetMemoryResident(false);
        movie->RequestClose();
        return;
    }
    if (IsPlaying(movie)) movie->Close();
    DestroyMovie(movie);
}

void CQW_ZPlayer::Frame(float dt) {
    m_fLastFrameTime = dt;
    m_oInputMng.InitFrame(dt);
    // The cursor moves on before each movie's frame, and Close moves it past a movie
    // that leaves the list: a movie may close itself or another during its frame, and one
    // inserted after the cursor is framed in the same pass. A movie that replaces one
    // made in this very pass waits for the next: a movie that opens itself again on its
    // first frame would otherwise never let the pass end.
    ++m_uiPass;
    m_poCursor = m_poFirst;
    while (m_poCursor) {
        CQW_ZFlashFile* movie = m_poCursor;
        m_poCursor = movie->GetNext();
        if (movie->IsChainedInPass(m_uiPass)) continue;
        movie->Frame(dt);
    }
    m_oInputMng.SetMessageCount(0);
    m_oInputMng.PadNotification();
    // Sounds that outlived their movie are released in the frame in which they end.
    m_oSndMng.FrameKeepAlive();
}

void CQW_ZPlayer::ReloadTextDictionaries() {
    m_oTextMng.ReloadDictionary();
    for (CQW_ZFlashFile* movie = m_poFirst; movie; movie = movie->GetNext()) movie->ReloadText();
    for (SResident* record = m_poResidents; record; record = record->poNext) {
        if (!IsPlaying(record->poMovie)) record->poMovie->ReloadText();
    }
}

void CQW_ZPlayer::DisableViews(CQW_ZViewsState* state, CQW_ZFlashFile* except, u32 flags) {
    for (CQW_ZFlashFile* movie = m_poFirst; movie; movie = movie->GetNext()) {
        if (movie == except) continue;
        CQW_ZNavigationMng* navigation = movie->GetNavigationMng();
        CQW_ZDisplayList* list = movie->GetDisplayList();
        if (state) {
            state->Add(movie, navigation && navigation->IsActive(), navigation && navigation->IsLocked(),
                       list && list->IsVisible());
        }
        if (navigation && (flags & 1u)) navigation->SetActive(false);
        if (navigation && (flags & 2u)) navigation->SetLocked(true);
        if (list && (flags & 4u)) list->SetVisible(false);
    }
}

void CQW_ZPlayer::RestoreViewsState(const CQW_ZViewsState* state) {
    if (!state) return;
    for (CQW_ZFlashFile* movie = m_poFirst; movie; movie = movie->GetNext()) {
        const CQW_ZViewsState::SEntry* entry = state->Find(movie);
        if (!entry) continue;
        if (CQW_ZNavigationMng* navigation = movie->GetNavigationMng()) {
            navigation->SetActive(entry->bActive != 0);
            navigation->SetLocked(entry->bLocked != 0);
        }
        if (CQW_ZDisplayList* list = movie->GetDisplayList()) list->SetVisible(entry->bVisible != 0);
    }
}
