// Narrow path helpers. A path has up to four parts, in order: a drive (everything up to
// and including the first ':', of any length, so "dvd:" and "host:" are drives), a
// directory (after the drive, up to and including the last '/' or '\'), a file name (up
// to the first '.' after the directory) and an extension (from that '.' on, the '.'
// included; "a.b.c" has the extension ".b.c").
//
// Every output is bounded. The unsized forms assume the buffers every caller gives:
// kPathDriveSize bytes for a drive and kPathPartSize bytes for any other part or a whole
// path. A part that does not fit is cut at the buffer's end, still terminated.
#pragma once
#include <cstddef>

constexpr size_t kPathDriveSize = 16;
constexpr size_t kPathPartSize = 256;

// Splits path into its parts; a null output is skipped, an absent part is the empty
// text, a null path gives empty parts. Answers false when some part had to be cut.
bool SplitPath(const char* path, char* drive, size_t driveSize, char* dir, size_t dirSize, char* fname,
               size_t fnameSize, char* ext, size_t extSize);
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
void splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);

// Joins the parts: the drive and a ':' unless it ends with one; the directory and a '\'
// unless it ends with '/' or '\'; the file name; a '.' unless the extension starts with
// one, then the extension when it is not empty. Null or empty parts add nothing.
// Answers false when the result had to be cut to outSize bytes.
bool MakePath(char* out, size_t outSize, const char* drive, const char* dir, const char* fname, const char* ext);
void _makepath(char* out, const char* drive, const char* dir, const char* fname, const char* ext);

// Writes path with its extension replaced by ext (or given ext when it has none).
// False, writing nothing, when ext is null; also false when the result had to be cut.
bool ForceFileExtension(char* out, size_t outSize, const char* path, const char* ext);
bool ForceFileExtension(char* out, const char* path, const char* ext);

// Removes leading and trailing whitespace (space, tab, line feed, vertical tab, form feed,
// carriage return) in place; returns the new length. A null text gives 0.
int TrimString(char* s);
