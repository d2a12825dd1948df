// The game plug-in's entry. The game is linked into the program, so the launcher calls
// it directly: it records the allocator for the game, creates the game's behaviour
// through it (one reference, update enabled) and stores it in *out. 1 when out is not null.
#pragma once

namespace NOX {
class IAllocator;
class IBehaviourBase;
}  // namespace NOX

int CreateInterface(NOX::IBehaviourBase** out, NOX::IAllocator* allocator);
