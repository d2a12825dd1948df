/*
 * Loads a world image from disc, hands its contents to a live world on the engine's list and aims
 * a camera at it by frame number. Two worlds are held at once: the loaded one, which lives in the
 * load memory, and the live one, which shares its objects, so the order in Unload matters. Load
 * starts with Unload and can therefore be repeated; Update only sets the camera's matrix.
 */
#include "tools/samplerace/CSampleWorldView.h"

#include "Core/CLog.h"
#include "Core/GMatrix.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/World/CGenericWorld.h"
#include "Engine/Scene/CLight.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/World/CWorldManager.h"
#include "Engine/World/WorldClasses.h"
#include "Engine/World/WorldImage.h"

using namespace NOX;

const char* const CSampleWorldView::WORLD_PATH = "dvd:Worlds/sample.bin";

bool CSampleWorldView::Load(CEngine* engine) {
    Unload();
    if (!engine) return false;
    // What world images hold: scene-node and world lists, and the light kinds.
    RegisterSceneNodeClasses();
    RegisterWorldClasses();
    RegisterLightClasses();
    // A function static: constructed on the first Load that gets this far and kept until the
    // program ends.
    static CWIIArchive::Registerer archiveClass;

    const int result = LoadWorldImage(WORLD_PATH, m_Memory, m_pLoaded);
    if (result == kWorldImageDamaged) {
        CLog::OnConsole("CSampleWorldView: the sample world \"%s\" is damaged\n", WORLD_PATH);
        return false;
    }
    if (result != ARCHIVE_OK) {
        CLog::OnConsole("CSampleWorldView: the sample world \"%s\" cannot be loaded (%d)\n", WORLD_PATH, result);
        return false;
    }

    m_pLive = CWorldManager::Create(CGenericWorld::kClassId);
    m_pCamera = CCamera::Create();
    // Initialize runs only when both pointers are set, and 1 is its success value; Unload then
    // clears up whichever half was made.
    if (!m_pLive || !m_pCamera || m_pLive->Initialize() != 1) {
        CLog::OnConsole("CSampleWorldView: no memory for the sample world\n");
        Unload();
        return false;
    }
    m_pLive->TransferResources(m_pLoaded->GetObjects3dManager(), m_pLoaded->GetAlphaObjects3dManager(),
                               m_pLoaded->GetMeshManager(), m_pLoaded->GetMaterialManager(),
                               m_pLoaded->GetTextureManager(), m_pLoaded->GetAnimationManager(),
                               m_pLoaded->GetAnimatorManager(), nullptr);
    m_pLive->SetFlags(3);  // updated and drawn
    // Measured on the live world, so the resources must have been transferred by now; the near and
    // far planes below come from the same framing.
    m_Framing = CWorldFraming(CWorldFraming::BoundsOf(*m_pLive), kFieldOfView, kAspect);
    m_pCamera->SetProjPerspective(kFieldOfView, kAspect, m_Framing.GetNear(), m_Framing.GetFar());
    m_pLive->SetCurrentCamera(m_pCamera);
    // Set only now, because Unload takes the world off the engine's list when this is set; the
    // failure path above must not remove a world that was never added.
    m_pEngine = engine;
    engine->GetWorldManager()->Add(m_pLive);
    // Gives the camera its matrix at once, before the caller's first Update.
    Update(1);
    CLog::OnConsole("CSampleWorldView: showing \"%s\": %u nodes, %u meshes, %u materials, %u textures\n", WORLD_PATH,
                    m_pLive->GetObjects3dManager()->GetSize() + m_pLive->GetAlphaObjects3dManager()->GetSize(),
                    m_pLive->GetMeshManager()->GetSize(), m_pLive->GetMaterialManager()->GetSize(),
                    m_pLive->GetTextureManager()->GetSize());
    const CBoundingSphere& bounds = m_Framing.GetBounds();
    CLog::OnConsole("CSampleWorldView: framed from (%.2f, %.2f, %.2f), radius %.2f, at %.2f\n", bounds.GetCenter().x,
                    bounds.GetCenter().y, bounds.GetCenter().z, bounds.GetRadius(), m_Framing.GetDistance());
    return true;
}

void CSampleWorldView::Update(u32 frame) {
    // Lets Update be called before a world is loaded.
    if (!m_pCamera) return;
    GMatrix look;
    look.LookAt(EyeAt(frame), GetTarget(), GVector3(0.0f, 1.0f, 0.0f));
    m_pCamera->SetLocalMatrix(look);
}

void CSampleWorldView::Unload() {
    // The live world holds references on the image's objects: it goes first. The image's
    // world is a root: the load memory destroys it, and its objects go with their last holder.
    if (m_pLive && m_pEngine) m_pEngine->GetWorldManager()->Remove(m_pLive);
    m_pEngine = nullptr;
    if (m_pLive) Release(m_pLive);
    if (m_pCamera) Release(m_pCamera);
    m_pLoaded = nullptr;
    m_Memory.ReleaseMemory();
    // Back to the default framing, so no bounds of the old world remain.
    m_Framing = CWorldFraming();
}
