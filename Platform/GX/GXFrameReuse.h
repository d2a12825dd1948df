// Frames that repeat the one before: a menu standing still, or a picture held between the
// steps of a fade, sends the same frame many times over, and drawing it again would give
// the same pixels. The primitives of a frame are kept (their transformed vertices, the
// state they were drawn in and copies of the texels and palettes they read). A frame that
// starts from the same embedded frame buffer is checked against them as it is sent: while
// each primitive is the kept frame's next, in the same state over the same texels, it is
// left undrawn, and a display copy reached that way, with the same settings, writes the
// kept frame's display bytes. At the first difference, or when anything else reads or
// writes the frame buffer, the primitives left undrawn are drawn from what was kept and the
// frame goes on as any other: the pixels are those of drawing every primitive as it came.
// A frame that repeats only the start of the kept one (a menu's still backdrop and scenery
// under a turning car) is kept in part: where it departs, the frame buffer is put back as
// the kept frame left it at that point (saved there the first time a frame departed at
// it) instead of drawing what was left undrawn. Texture copies in between are sent on as
// they come, over the frame buffer brought to their point, and the frame goes on being
// checked after them.
// When checked frames turn out new three times running, frames are only watched (a cheap
// signature of their vertices) until one repeats the last, or repeats the last one's
// start up to its first copy (tried again after fewer and fewer such frames while it
// gains nothing), so that a scene where every frame is new pays next to nothing.
#pragma once
#include "Platform/GX/GXVertex.h"

namespace GXImpl {

class GXFrameReuse {
public:
    enum Kind : u8 { kTriangle, kLine, kPoint };
    // The display lines a copy writes: count lines, stride bytes apart, the first bytes
    // of each (the rest of a line is left as it was).
    struct Lines {
        u32 count, stride, bytes;
    };

    // A primitive about to be drawn (v holds its 3, 2 or 1 vertices): true when it is the
    // kept frame's next and is left undrawn.
    static bool Defer(Kind kind, const TransformedVertex* a, const TransformedVertex* b, const TransformedVertex* c);
    // A GXBegin: texels are compared again, the program may have written them since.
    static void NewPrimitive();
    // Something other than a primitive is about to read (readOnly) or write the frame
    // buffer: primitives left undrawn are drawn first. A frame written so cannot be kept
    // whole, nor past that point.
    static void Settle(bool readOnly);
    // A texture copy (clearing what it copies when clear) is about to read the frame
    // buffer: primitives left undrawn are drawn first (or the frame buffer put back as
    // they left it), and the copy counts as one of the frame's steps, so that a frame
    // repeating the kept one past it may still be kept in part.
    static void TextureCopy(u8 clear);
    // The display copy to dest, before it reads the frame buffer: true when the frame was
    // the kept one's throughout and dest has been written with its bytes; the clear then
    // leaves the frame buffer as it stands (the kept frame's clear gave back its start).
    static bool CopyKept(void* dest, const Lines& lines, u8 clear);
    // After the display copy (the lines written at dest; dest null when it wrote nothing)
    // and its clear: the next frame starts.
    static void CopyDone(const void* dest, const Lines& lines, u8 clear);
    // Forgets the kept frame (GXInit).
    static void Reset();

    // On by default; off, every primitive is drawn as it comes (for comparisons).
    static void SetEnabled(bool on);
    static bool Enabled();
    // Display copies written from a kept frame so far.
    static u64 CopiesKept();
    // On by default; off, a frame is kept only whole (for comparisons).
    static void SetPartsEnabled(bool on);
    static bool PartsEnabled();
    // Times the frame buffer was put back as a kept frame left it, so far.
    static u64 PartsRestored();
};

}  // namespace GXImpl
