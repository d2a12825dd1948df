/*
 * Empty constructor and destructor; the behaviour comes from the CWIIFileSystem base.
 */
#include "Core/CFileSystem.h"

namespace NOX {

CFileSystem::CFileSystem() {}

CFileSystem::~CFileSystem() {}

}  // namespace NOX
