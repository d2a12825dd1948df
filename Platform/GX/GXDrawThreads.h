// Threads that share the drawing of a large primitive, or of a draw's many triangles: its
// rows are cut into bands, each band drawn whole by one thread, and the draw returns once
// every band is drawn, so that whatever follows it (the next primitive, a copy, a read of
// the frame buffer) sees the primitive finished. Bands hold disjoint rows, so the pixels
// come out the same whatever the number of threads and whichever thread draws which band.
#pragma once
#include "Platform/Types.h"

namespace GXImpl {

class GXDrawThreads {
public:
    typedef void (*BandFn)(void* context, u32 band);
    // Threads drawing (the caller's included): the setting RR_DRAW_THREADS, or with 0 as
    // many as ForLoad gives for the host's load, at most kMaxThreads.
    static u32 Count();
    // Threads for a process allowed on `allowed` cores of a host with `online` cores whose
    // load average is `load`: one per core nobody else is running on, the caller's
    // included, at most `allowed`, at least one. On a busy host a helper waits for a core
    // while holding a band, and the whole draw waits for that band: one thread drew a busy
    // host's road over twice as fast as one per core.
    static u32 ForLoad(u32 allowed, u32 online, double load);
    // The cores the process was allowed to run on when first asked (its affinity; the
    // host's cores where that is unknown), 0 where neither is known.
    static u32 Cores();
    // Calls fn(context, band) once for every band 0 .. bands - 1, on the caller and the
    // drawing threads, and returns when all have returned.
    static void Run(u32 bands, BandFn fn, void* context);
    // Runs so far whose bands were shared with the drawing threads.
    static u64 SharedRuns();

    static constexpr u32 kMaxThreads = 16;
};

}  // namespace GXImpl
