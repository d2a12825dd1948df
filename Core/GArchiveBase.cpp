/*
 * Reads an image file into the archive memory, refusing it step by step before any byte of the
 * image is kept. Load builds the file name through FileName, checks the header's class id, version
 * and announced size in turn, and only then resizes m_Memory and fills it.
 */
#include "Core/GArchiveBase.h"

#include "Core/ArchiveFileFormat.h"
#include "Core/FileApi.h"

namespace NOX {

GArchiveBase::GArchiveBase()
    : m_uiReadPosition(0), m_bReading(true), m_uiWriteSetting0(1), m_uiWriteSetting1(1), m_uiWriteSetting2(4) {}

GArchiveBase::~GArchiveBase() {}

u32 GArchiveBase::GetClassId() const { return kClassId; }

// The old extension lands in ignored and is dropped, so extension must bring its own dot.
GString GArchiveBase::FileName(const GString& name, const char* extension) {
    GString drive, path, file, base, ignored;
    name.FindDrivePathFilename(drive, path, file);
    file.FindFilenameExtension(base, ignored);
    GString result(drive);
    result += path;
    result += base;
    result += GString(extension);
    return result;
}

int GArchiveBase::Load(const GString& name) {
    GString fileName = FileName(name, GARCHIVEFILE_EXTENSION);
    GFile* file = NOX::fopen(fileName.c_str(), "rb");
    if (!file) return ARCHIVE_FILE_MISSING;
    unsigned char raw[kArchiveHeaderSize];
    if (NOX::fread(raw, 1, kArchiveHeaderSize, file) != kArchiveHeaderSize) {
        NOX::fclose(file);
        return ARCHIVE_BAD_IMAGE_VERSION;
    }
    SArchiveFileHeader header;
    header.Read(raw);
    // GetClassId is virtual: a derived archive that runs this code is matched against its own id.
    if (header.classId != GetClassId()) {
        NOX::fclose(file);
        return ARCHIVE_WRONG_CLASS;
    }
    if (header.version != kArchiveImageVersion || header.versionHigh != 0) {
        NOX::fclose(file);
        return ARCHIVE_BAD_IMAGE_VERSION;
    }
    // A header announcing more than the file holds is refused before any allocation.
    if (NOX::fsize(file) < static_cast<u64>(kArchiveHeaderSize) + header.imageSize) {
        // The sum is taken in 64 bits, so an announced size near 2^32 cannot wrap to a small one.
        NOX::fclose(file);
        return ARCHIVE_CANNOT_HOLD_IMAGE;
    }
    // Failures before this point leave the previous contents of m_Memory untouched; later ones do
    // not.
    m_Memory.resize(header.imageSize);
    if (m_Memory.size() != header.imageSize || !m_Memory.begin()) {
        NOX::fclose(file);
        return ARCHIVE_CANNOT_HOLD_IMAGE;
    }
    u32 read = header.imageSize ? NOX::fread(m_Memory.begin(), 1, header.imageSize, file) : 0;
    NOX::fclose(file);
    return read == header.imageSize ? ARCHIVE_OK : ARCHIVE_CANNOT_HOLD_IMAGE;
}

}  // namespace NOX
