// World images: the world a builder wrote into an archive, loaded into its own memory
// so that a live world can take its lists over; and the search for a node of it by name.
#pragma once

namespace NOX {

class CObject3d;
class CWIIArchiveMemory;
class CWorld;

// The load's answer for an image that loaded but is damaged (or holds no world).
constexpr int kWorldImageDamaged = 0;

// Loads the archive at path into memory and hands back its world. Answers ARCHIVE_OK,
// the archive's failure, or kWorldImageDamaged; on any failure world is null and the
// memory holds nothing.
int LoadWorldImage(const char* path, CWIIArchiveMemory& memory, CWorld*& world);

// The first node called name for which accept holds (any node without one): the roots
// of the world's opaque and alpha lists in turn, each root's hierarchy depth first.
CObject3d* FindWorldNode(CWorld* world, const char* name, bool (*accept)(const CObject3d&) = nullptr);

}  // namespace NOX
