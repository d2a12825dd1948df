/*
 * Keeps the engine's own file system pointer in step with its lifetime: set up at start, serviced
 * each update, deleted at the end.
 */
#include "Engine/CEngine.h"

#include "Core/CFileSystem.h"
#include "Core/FileApi.h"
#include "Core/NoxNew.h"

NOX::CEngine* g_pEngine = nullptr;

namespace NOX {

CEngine::CEngine() : m_pFileSystem(nullptr), m_uiUpdateCount(0) { g_pEngine = this; }

CEngine::~CEngine() {
    // An engine built later has taken over the pointer, and it must survive this one's end.
    if (g_pEngine == this) g_pEngine = nullptr;
}

int CEngine::InitFileSystem() {
    CFileSystem* fs = NOX_NEW CFileSystem;
    if (!fs) return 0;
    // Stored before Initialize, so Terminate can still delete it after a failure.
    m_pFileSystem = fs;
    return fs->Initialize() == 1 ? 1 : 0;
}

IFileSystem* CEngine::SetFileSystem(IFileSystem* fs) {
    IFileSystem* previous = m_pFileSystem;
    m_pFileSystem = fs;
    g_pFileSystem = fs;
    return previous;
}

int CEngine::Update(void*, float&, float&) {
    if (m_pFileSystem) m_pFileSystem->Update();
    ++m_uiUpdateCount;
    return 1;
}

int CEngine::Terminate() {
    if (m_pFileSystem) {
        m_pFileSystem->Destroy();
        // Whatever is installed is deleted through gmem, including a file system given to
        // SetFileSystem.
        NoxDelete(m_pFileSystem, gmem, __FILE__, __LINE__, __func__);
        m_pFileSystem = nullptr;
    }
    return 1;
}

}  // namespace NOX
