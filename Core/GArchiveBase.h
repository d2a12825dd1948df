// The base of every archive: the memory of its image, its name, the read cursor of the
// archive walk, and reading the image file into the memory.
#pragma once
#include "Core/GArchiveMemory.h"
#include "Core/GString.h"
#include "Platform/Types.h"

namespace NOX {

class GArchiveBase {
public:
    static constexpr u32 kClassId = 0xFD5A4F14u;

    GArchiveBase();
    virtual ~GArchiveBase();
    virtual u32 GetClassId() const;
    // Reads the image file (the name with its extension replaced by ".bin") into the
    // archive memory: ARCHIVE_OK or a negative eArchiveResult.
    virtual int Load(const GString& name);

    // The read cursor: offset in the image of the next byte the walk accounts for.
    u32 GetReadPosition() const { return m_uiReadPosition; }
    void SetReadPosition(u32 position) { m_uiReadPosition = position; }
    // True while the archive loads or walks a loaded image.
    bool IsReading() const { return m_bReading; }
    const GString& GetName() const { return m_Name; }
    GArchiveMemory& GetMemory() { return m_Memory; }
    const GArchiveMemory& GetMemory() const { return m_Memory; }

    GArchiveBase(const GArchiveBase&) = delete;
    GArchiveBase& operator=(const GArchiveBase&) = delete;

protected:
    // name with its extension replaced: drive + directory + base name + extension.
    static GString FileName(const GString& name, const char* extension);

    GArchiveMemory m_Memory;  // its data pointer is the image base
    GString m_Name;
    u32 m_uiReadPosition;
    bool m_bReading;
    // Settings of a writer, copied by CopyResourcesTo.
    u32 m_uiWriteSetting0;
    u32 m_uiWriteSetting1;
    u32 m_uiWriteSetting2;
};

}  // namespace NOX
