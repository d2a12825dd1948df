// The one thread allowed to send graphics commands (GXSetCurrentGXThread). The drawing
// threads hand the graphics processor to each other with it; a command from any other
// thread is counted and reported once through the OS log.
#pragma once
#include "Platform/Types.h"

namespace GXImpl {

class GXThreadOwner {
public:
    // The calling thread becomes the graphics thread.
    static void SetCurrent();
    // Counts and reports a call from another thread than the graphics thread.
    static void Check();
    // Calls counted from other threads since the program started.
    static u32 ForeignCalls();
    // Whether the calling thread is the graphics thread (true when none was chosen).
    static bool IsCurrent();
};

}  // namespace GXImpl
