// Searches of the race world's scene kept beside the race: a model of the imported track
// by name, and a model hidden or shown. Names are compared by their 64-bit hash
// (NOX::HasTypeAndName); a hierarchy is searched children first (NOX::FindInHierDepthFirst).
#pragma once

namespace NOX {
class CModel3d;
class CWorld;
}  // namespace NOX

// The model (class id 0x5C16D012) called name: under root, children before each node and
// root last, when root is given; otherwise among the top-level objects of the race
// world's static world (the imported track), in list order. Null when none, or when
// world is not a race world.
NOX::CModel3d* __NOX__FindStaticModel(NOX::CWorld* world, const char* name, NOX::CModel3d* root);
// Sets (hidden) or clears (shown) the model's hidden flag (value 1); nothing for null.
void __NOX__ModelSetHidden(NOX::CModel3d* model, bool hidden);
