/*
 * Cuts paths into parts and joins them again within bounded buffers. SplitPath finds three
 * boundaries and copies the text between them with CopyPart, while MakePath appends the parts
 * through a CPathWriter that remembers whether anything was lost. ForceFileExtension is one after
 * the other, and the unsized forms pass the fixed buffer sizes.
 */
#include "GenericLib/PathUtils.h"

#include <cstring>

namespace {

// Copies length bytes of text (or as many as fit) and terminates; false when cut.
bool CopyPart(char* out, size_t size, const char* text, size_t length) {
    if (out == nullptr) return true;
    // Without room for a terminator nothing is written; only an empty part counts as complete.
    if (size == 0) return length == 0;
    // One byte is kept for the terminator: 16 characters into a 16-byte buffer copy 15 and answer
    // false.
    const size_t n = length < size ? length : size - 1;
    memcpy(out, text, n);
    out[n] = '\0';
    return n == length;
}

// Appends characters to a bounded buffer that is terminated after each one. Once a character does
// not fit, m_used stays put and all later ones are dropped too, so the result is a plain prefix of
// the full text.
class CPathWriter {
public:
    CPathWriter(char* out, size_t size) : m_out(out), m_size(size) {
        if (m_size > 0) m_out[0] = '\0';
    }
    void Append(const char* text, size_t length) {
        for (size_t i = 0; i < length; ++i) Append(text[i]);
    }
    void Append(char c) {
        if (m_used + 1 < m_size) {
            m_out[m_used++] = c;
            m_out[m_used] = '\0';
        } else {
            m_cut = true;
        }
    }
    // A buffer of size 0 is never complete, as even the empty text needs its terminator.
    bool Complete() const { return !m_cut && m_size > 0; }

private:
    char* m_out;
    size_t m_size;
    size_t m_used = 0;
    bool m_cut = false;
};

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

// The offsets driveEnd, dirEnd and nameEnd mark where the parts meet. "dvd:data/car.b.c" gives 4,
// 9 and 12 of 16: "dvd:", "data/", "car" and ".b.c".
bool SplitPath(const char* path, char* drive, size_t driveSize, char* dir, size_t dirSize, char* fname,
               size_t fnameSize, char* ext, size_t extSize) {
    if (path == nullptr) path = "";
    const size_t length = strlen(path);

    const char* colon = strchr(path, ':');
    const size_t driveEnd = colon != nullptr ? static_cast<size_t>(colon - path) + 1 : 0;

    size_t dirEnd = driveEnd;
    for (size_t i = driveEnd; i < length; ++i) {
        if (IsSeparator(path[i])) dirEnd = i + 1;
    }
    // The search starts after the directory, so a dot in a directory name does not begin the
    // extension.
    const char* dot = strchr(path + dirEnd, '.');
    const size_t nameEnd = dot != nullptr ? static_cast<size_t>(dot - path) : length;

    bool complete = CopyPart(drive, driveSize, path, driveEnd);
    // The &= does not short-circuit, so the remaining parts are still written after one was cut.
    complete &= CopyPart(dir, dirSize, path + driveEnd, dirEnd - driveEnd);
    complete &= CopyPart(fname, fnameSize, path + dirEnd, nameEnd - dirEnd);
    complete &= CopyPart(ext, extSize, path + nameEnd, length - nameEnd);
    return complete;
}

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
    SplitPath(path, drive, kPathDriveSize, dir, kPathPartSize, fname, kPathPartSize, ext, kPathPartSize);
}

void splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
    _splitpath(path, drive, dir, fname, ext);
}

bool MakePath(char* out, size_t outSize, const char* drive, const char* dir, const char* fname, const char* ext) {
    if (out == nullptr) return false;
    // The writer empties out at once, so no part may lie in the same buffer. "dvd", "data", "car"
    // and "bin" join to "dvd:data\car.bin".
    CPathWriter writer(out, outSize);
    if (drive != nullptr && drive[0] != '\0') {
        const size_t n = strlen(drive);
        writer.Append(drive, n);
        if (drive[n - 1] != ':') writer.Append(':');
    }
    if (dir != nullptr && dir[0] != '\0') {
        const size_t n = strlen(dir);
        writer.Append(dir, n);
        if (!IsSeparator(dir[n - 1])) writer.Append('\\');
    }
    if (fname != nullptr) writer.Append(fname, strlen(fname));
    if (ext != nullptr && ext[0] != '\0') {
        if (ext[0] != '.') writer.Append('.');
        writer.Append(ext, strlen(ext));
    }
    return writer.Complete();
}

void _makepath(char* out, const char* drive, const char* dir, const char* fname, const char* ext) {
    MakePath(out, kPathPartSize, drive, dir, fname, ext);
}

bool ForceFileExtension(char* out, size_t outSize, const char* path, const char* ext) {
    if (ext == nullptr) return false;
    char drive[kPathDriveSize];
    char dir[kPathPartSize];
    char fname[kPathPartSize];
    // The parts go through local buffers, so out may be the buffer path is in. The old extension
    // is skipped and its length cannot make the split fail.
    const bool split = SplitPath(path, drive, sizeof drive, dir, sizeof dir, fname, sizeof fname, nullptr, 0);
    const bool made = MakePath(out, outSize, drive, dir, fname, ext);
    return split && made;
}

bool ForceFileExtension(char* out, const char* path, const char* ext) {
    return ForceFileExtension(out, kPathPartSize, path, ext);
}

int TrimString(char* s) {
    if (s == nullptr) return 0;
    size_t length = strlen(s);
    size_t start = 0;
    while (start < length && IsSpace(static_cast<unsigned char>(s[start]))) ++start;
    while (length > start && IsSpace(static_cast<unsigned char>(s[length - 1]))) --length;
    length -= start;
    // Source and target overlap, hence memmove. For space, tab, "ab", space the start is 2 and the
    // length 2. A text of whitespace alone ends with length 0.
    memmove(s, s + start, length);
    s[length] = '\0';
    return static_cast<int>(length);
}
