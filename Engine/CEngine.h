// The engine object. So far it holds the engine's file system: it creates the console
// file system at start, lets the game install its own over it, completes asynchronous
// file requests first thing in every frame's update, and takes the file system down at
// the end.
#pragma once
#include "Core/IFileSystem.h"

namespace NOX {

class CEngine {
public:
    CEngine();
    ~CEngine();

    // Creates the console file system through the engine allocator and initialises it,
    // which makes it current. 1 when that worked; 0 when it could not be allocated or
    // its Initialize failed (it then stays installed).
    int InitFileSystem();
    // Makes fs the engine's and the current file system; returns the engine's previous
    // one (maybe null), which is not destroyed.
    IFileSystem* SetFileSystem(IFileSystem* fs);
    IFileSystem* GetFileSystem() const { return m_pFileSystem; }

    // The frame move: completes finished asynchronous file requests (their callbacks
    // run here, on the main thread). Returns 1.
    int Update(void* user, float& t, float& dt);
    // Takes the file system down: its Destroy, then it is deleted. Returns 1.
    int Terminate();

    u32 GetUpdateCount() const { return m_uiUpdateCount; }

private:
    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

    IFileSystem* m_pFileSystem;
    u32 m_uiUpdateCount;
};

}  // namespace NOX

// The engine object; null before it is built and after it is destroyed.
extern NOX::CEngine* g_pEngine;
