// Swapping the texture of a car model's materials (lights on and off, the number plate,
// broken windows): the model's looks change without other meshes.
#pragma once

namespace NOX {
class CGameWorld;
class CModel3d;
class CWIITexture2d;
}  // namespace NOX

// Every material of the model's own meshes gets the texture in its first slot. Without a
// texture given, the one of the world named "<base>@<car>" is taken; when there is none
// (or no model) nothing changes.
void SubstituteTexture(NOX::CModel3d* model, const char* base, NOX::CWIITexture2d* texture, NOX::CGameWorld* world,
                       const char* car);
