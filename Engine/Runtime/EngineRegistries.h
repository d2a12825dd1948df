// The bases of the engine's class registries. Each base has one registry
// (NOX::TRegistry<base>); the engine object releases all of them when it is destroyed,
// in a fixed order. Classes whose library is not part of the program yet are only
// declared here; their registry is then never filled and its release does nothing.
#pragma once
#include "Core/TRegistry.h"
#include "Engine/Render/IIndexBuffer.h"  // its registry's create functions take a count

namespace NOX {

class IVertexBuffer;
class CObject3d;
class CMaterial;
class ITexture;
class AfterFXBase;
class CWorld;
class IAnimTrack;
class GArchive;
class ISound;
class IVideoPlayer;

// The animators' blend techniques (animation library).
class CAnimator;

}  // namespace NOX
