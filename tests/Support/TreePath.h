// Where a test, benchmark or fuzz target finds the tree's files, the sample disc and the
// build's programs. Each place is a macro (RR_SOURCE_DIR, RR_SAMPLE_DISC, RR_GAME_PROGRAM ...)
// that asks RRTreePath for it; the places themselves are compiled into one small file the
// build writes for each program (cmake/RRTreePaths.cmake). So the test objects do not depend
// on the folder the tree is checked out in, and a clone in another folder is served from the
// compiler cache. This header is included into every file of such a program by the build.
#ifndef RR_TESTS_SUPPORT_TREEPATH_H
#define RR_TESTS_SUPPORT_TREEPATH_H

#ifdef __cplusplus
extern "C" {
#endif

// The place named `name` (the macro's name, "RR_SOURCE_DIR"): an absolute path, never null.
// A name the program was not given aborts with a message, as a missing definition would
// have failed the build.
const char* RRTreePath(const char* name);

#ifdef __cplusplus
}
#endif

#endif
