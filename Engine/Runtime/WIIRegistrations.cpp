// The platform classes registered by the platform start, first start only, in this
// order (class, registry base, id):
//   1 CWIITexture2d ITexture 0xBABE20C7; 2 CGenericWorld CWorld 0x2A22B0F8;
//   3-8 the materials CWIIGenericLightingMaterial 0xBABEAE11, CWIISkinningLightingMaterial
//   0xBABE2A9C, CWIIGenericMaterial 0xBABE2A68, CWIIDualPassMaterial 0xBABE2D88,
//   CWIISphereEnvMaterial 0xBABEA125, CWIIParticleMaterial 0xD629559A (CMaterial);
//   9 CWIIDisplayBuffer ITexture 0xBABE7313; 10 CWIIDepthStencil ITexture 0xBABEA5E1;
//   11 CWIIIndexBuffer16 IIndexBuffer 0xBABEA020; 12 CWIIVertexBuffer IVertexBuffer
//   0xBABE1D48; 13-19 the animation tracks (IAnimTrack) constant 0x991199AB, quaternion
//   linear 0x011A7E53 and cubic 0xE521B7E5, Euler linear 0x5D6D202D, Hermite C1
//   0x4E5E111E, Bezier C1 0xE111E5BE, Bezier C0 point3 0x00810F4C; 20-24 CNullObject
//   0x1C27D012, CModel3d 0x5C16D012, CInstancedModel3d 0xFE2A143F, CAnimatedModel3d
//   0x6D05AA34, CLODModel3d 0x882313A2 (CObject3d); 25-27 CWIISound2D 0xD6B59453,
//   CWIISound3D 0xBA447934, CWIISoundStream 0x2858F895 (ISound); 28 CWIIVideoPlayer
//   IVideoPlayer 0xF4E1974A; 29-31 CCamera 0xBABEFFA5, CFirstPersonCamera 0x1E5BCF74,
//   CFirstPersonCameraEX 0x60CA0489 (CObject3d); 32-35 CAmbientLight 0x49096B62,
//   CDirectionalLight 0xD15EC710, CPointLight 0x401F7116, CSpotLight 0x52071167
//   (CObject3d); 36 CPVSWorld CWorld 0xDB763BE6; 37 CSphere CObject3d 0x41524EC1;
//   38 CWIIArchive GArchive 0xBABE6638.
// A class takes its place in RegisterPlatformClasses when its library joins the program;
// until then its registry simply does not hold it.
//
// A class is registered when its registry does not hold it yet: the first start
// registers the table and later starts log and register nothing, while the registries
// the engine object gives back at its end are filled again by the start of a new engine
// (tests build several in one process).
#include "Core/CSerializationRegistry.h"
#include "Core/TRegistry.h"
#include "Engine/Scene/CAmbientLight.h"
#include "Engine/Animation/AnimTrackClasses.h"
#include "Engine/Animation/AnimationClasses.h"
#include "Engine/Animation/CAnimateData.h"
#include "Engine/Scene/CAnimatedModel3d.h"
#include "Engine/Animation/CConstantAnimTrack.h"
#include "Engine/Scene/CDirectionalLight.h"
#include "Engine/World/CGenericWorld.h"
#include "Engine/Scene/CInstancedModel3d.h"
#include "Engine/Scene/CInstancingLODModel3d.h"
#include "Engine/Scene/CLODModel3d.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CMeshManager.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Scene/CNullObject.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/World/CPVSWorld.h"
#include "Engine/Scene/CPointLight.h"
#include "Engine/Scene/CSpotLight.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIDepthStencil.h"
#include "Engine/Render/CWIIDisplayBuffer.h"
#include "Engine/Materials/CWIIDualPassMaterial.h"
#include "Engine/Materials/CWIIGenericLightingMaterial.h"
#include "Engine/Materials/CWIIGenericMaterial.h"
#include "Engine/Render/CWIIIndexBuffer.h"
#include "Engine/Materials/CWIIParticleMaterial.h"
#include "Engine/Materials/CWIISkinningLightingMaterial.h"
#include "Engine/Materials/CWIISphereEnvMaterial.h"
#include "Engine/Particles/ParticleClasses.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Render/CWIIVertexBuffer.h"
#include "Engine/Sound/CWIISound2D.h"
#include "Engine/Sound/CWIISound3D.h"
#include "Engine/Sound/CWIISoundStream.h"
#include "Engine/Sound/CWIIVideoPlayer.h"
#include "Engine/Runtime/ClassRegisterer.h"
#include "Engine/World/SectorCameraAndShapeClasses.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "Engine/World/WorldClasses.h"

namespace NOX {

namespace {

template <class Base>
bool Holds(u32 classId) {
    TRegistry<Base>* registry = TRegistry<Base>::GetInstance();
    return !registry || registry->IsRegistered(classId);
}

// A light kind: its scene-node class and the record world archives keep of it.
template <class L>
void RegisterLight() {
    TClassRegisterer<CObject3d> registered(L::kClassId, &L::Create);
    if (CSerializationRegistry* stored = TSingleton<CSerializationRegistry>::GetInstance()) {
        stored->Register<L>(L::kClassId);
    }
}

}  // namespace

void RegisterPlatformClasses() {
    // The mesh records of world archives (the engine module's own serialized classes).
    CSerializationRegistry* stored = TSingleton<CSerializationRegistry>::GetInstance();
    if (stored && !stored->IsRegistered(CMesh::kClassId)) RegisterMeshClasses();

    if (!Holds<ITexture>(CWIITexture2d::kClassId)) {  // 1
        CWIITexture2d::Registerer registered;
    }
    // 2, with the camera (29) and the world archives' lists.
    if (!Holds<CWorld>(CGenericWorld::kClassId)) RegisterWorldClasses();
    if (!Holds<CMaterial>(CWIIGenericLightingMaterial::kClassId)) CWIIGenericLightingMaterial::Register();  // 3
    if (!Holds<CMaterial>(CWIISkinningLightingMaterial::kClassId)) CWIISkinningLightingMaterial::Register();  // 4
    if (!Holds<CMaterial>(CWIIGenericMaterial::kClassId)) CWIIGenericMaterial::Register();                    // 5
    if (!Holds<CMaterial>(CWIIDualPassMaterial::kClassId)) CWIIDualPassMaterial::Register();                  // 6
    if (!Holds<CMaterial>(CWIISphereEnvMaterial::kClassId)) CWIISphereEnvMaterial::Register();                // 7
    if (!Holds<CMaterial>(CWIIParticleMaterial::kClassId)) CWIIParticleMaterial::Register();                  // 8
    if (!Holds<ITexture>(CWIIDisplayBuffer::kClassId)) CWIIDisplayBuffer::Register();  // 9
    if (!Holds<ITexture>(CWIIDepthStencil::kClassId)) CWIIDepthStencil::Register();    // 10
    if (!Holds<IIndexBuffer>(CWIIIndexBuffer16::kClassId)) {  // 11
        CWIIIndexBuffer16::Registerer registered;
    }
    if (!Holds<IVertexBuffer>(CWIIVertexBuffer::kClassId)) {  // 12
        CWIIVertexBuffer::Registerer registered;
    }
    if (!Holds<IAnimTrack>(CConstantAnimTrack::kClassId)) RegisterAnimTrackClasses();  // 13-19, with their records
    if (!Holds<CObject3d>(CNullObject::kClassId)) {  // 20
        TClassRegisterer<CObject3d> registered(CNullObject::kClassId, &CNullObject::Create);
    }
    // Every world archive (a track, a car) holds its object list as a record: without it
    // the game's own start could load no track and no car.
    if (stored && !stored->IsRegistered(CObjects3dManager::kClassId)) RegisterSceneNodeClasses();
    if (!Holds<CObject3d>(CModel3d::kClassId)) CModel3d::Register();  // 21
    if (!Holds<CObject3d>(CInstancedModel3d::kClassId)) CInstancedModel3d::Register();  // 22
    if (!Holds<CObject3d>(CAnimatedModel3d::kClassId)) CAnimatedModel3d::Register();    // 23
    if (!Holds<CObject3d>(CLODModel3d::kClassId)) CLODModel3d::Register();              // 24
    if (!Holds<ISound>(CWIISound2D::kClassId)) {  // 25
        CWIISound2D::Registerer registered;
    }
    if (!Holds<ISound>(CWIISound3D::kClassId)) {  // 26
        CWIISound3D::Registerer registered;
    }
    if (!Holds<ISound>(CWIISoundStream::kClassId)) {  // 27
        CWIISoundStream::Registerer registered;
    }
    if (!Holds<IVideoPlayer>(CWIIVideoPlayer::kClassId)) {  // 28
        CWIIVideoPlayer::Registerer registered;
    }
    // Not one of the platform's classes, but world archives hold it beside the models
    // and nothing else registers it yet.
    if (!Holds<CObject3d>(CInstancingLODModel3d::kClassId)) CInstancingLODModel3d::Register();
    // Nor are the particle system and the point emitter, which the car effects create by id.
    RegisterParticleClasses();
    // Nor are the bones, skeletons, animations, animators and the default blend
    // technique that world archives hold.
    RegisterAnimationClasses();
    // 32-35, each with its record in world archives.
    if (!Holds<CObject3d>(CAmbientLight::kClassId)) RegisterLight<CAmbientLight>();          // 32
    if (!Holds<CObject3d>(CDirectionalLight::kClassId)) RegisterLight<CDirectionalLight>();  // 33
    if (!Holds<CObject3d>(CPointLight::kClassId)) RegisterLight<CPointLight>();              // 34
    if (!Holds<CObject3d>(CSpotLight::kClassId)) RegisterLight<CSpotLight>();                // 35
    if (!Holds<CWorld>(CPVSWorld::kClassId)) CPVSWorld::Register();  // 36, with its record
    RegisterSectorCameraAndShapeClasses();  // 30, 31, 37, with the other shapes, cameras and the sectorized world
    if (!Holds<GArchive>(CWIIArchive::kClassId)) {  // 38
        CWIIArchive::Registerer registered;
    }
}

}  // namespace NOX
