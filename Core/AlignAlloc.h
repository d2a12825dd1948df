// Aligned blocks on the standard heap. The block's raw address is kept in the
// pointer-sized word just before the pointer handed out, so any aligned block can be
// freed or resized knowing only that pointer.
#pragma once

namespace NOX {

// A block of size bytes whose address is a multiple of align (a power of two; smaller
// alignments than a pointer's are raised to it). Null when the heap has no room.
void* align_alloc(unsigned long size, unsigned long align);
// Moves an aligned block to a new aligned block of size bytes, keeping the contents
// that fit. Size 0 frees p and answers null; a null p allocates. On failure the answer
// is null and p is left as it was.
void* align_realloc(void* p, unsigned long size, unsigned long align);
void align_free(void* p);

}  // namespace NOX
