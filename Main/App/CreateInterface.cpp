// The game plug-in's entry, alone in its file: a program that links a behaviour of its
// own in place of the game's (the launcher's stand-in) defines this entry itself, and the
// linker then never takes this one.
#include "Engine/Runtime/CreateInterface.h"

#include <new>

#include "Core/IAllocator.h"
#include "Main/App/CAppBehaviour.h"

int CreateInterface(NOX::IBehaviourBase** out, NOX::IAllocator* allocator) {
    g_pIAllocator = allocator;
    NOX::CAppBehaviour* behaviour = nullptr;
    if (allocator) {
        void* memory = allocator->Alloc(sizeof(NOX::CAppBehaviour), "", 0, "", NOX::eAllocType_Object);
        if (memory) behaviour = new (memory) NOX::CAppBehaviour(allocator);
    }
    if (!out) return 0;
    *out = behaviour;
    return 1;
}
