// The file system the engine creates at start: the console file system as it stands.
#pragma once
#include "Core/CWIIFileSystem.h"

namespace NOX {

class CFileSystem : public CWIIFileSystem {
public:
    CFileSystem();
    ~CFileSystem() override;
};

}  // namespace NOX
