/*
 * Checks a sample file's header and then streams its records one at a time. The version byte kept
 * in the header decides both where the records begin and how long each one is, so Initialize has
 * to run before InitLoadSingleElement, and that before LoadSingleElement. The checking pass and
 * the reading pass open the file separately; only the second keeps it open, in m_poFile, which
 * this object owns.
 */
#include "CurveLib/CQW_SaveSplineInfoMgr.h"

#include <cstring>

#include "IOLib/CEnFile.h"
#include "Platform/Host/ByteOrder.h"

CQW_SaveSplineInfoMgr::CQW_SaveSplineInfoMgr()
    : m_poFile(nullptr), m_szPath(), m_aucHeader(), m_iNumRecords(0), m_iExtra(0), m_iFileSize(0) {}

CQW_SaveSplineInfoMgr::~CQW_SaveSplineInfoMgr() { CloseLoadSingleElement(); }

int CQW_SaveSplineInfoMgr::GetRecordSize() const {
    const int version = GetVersion();
    if (version == 2) return CQW_SaveSplineInfo::kSizeV2;
    if (version == 3 || version == 4) return CQW_SaveSplineInfo::kSize;
    return 0;
}

int CQW_SaveSplineInfoMgr::Initialize(const char* path, bool check) {
    // A path of 259 characters still fits with its terminator.
    if (!path || std::strlen(path) >= sizeof m_szPath) return 0;
    std::strcpy(m_szPath, path);
    std::memset(m_aucHeader, 0, sizeof m_aucHeader);
    m_iNumRecords = 0;
    m_iFileSize = 0;
    if (!check) {
        // Setting only the version byte is enough for the size queries: they now answer a 64-byte
        // header and 375-byte records.
        m_aucHeader[3] = 4;
        return 1;
    }
    CEnFile* file = CreateEnFileInstance();
    if (!file) return 0;
    int ok = 0;
    if (file->Open(path, "rb")) {
        const int size = file->GetSize();
        if (size > kHeaderSize && file->Read(m_aucHeader, 1, kHeaderSize) == kHeaderSize &&
            std::memcmp(m_aucHeader, "BUF", 3) == 0) {
            const int version = m_aucHeader[3];
            m_iNumRecords = static_cast<int32_t>(Host::LoadLE32(m_aucHeader + 4));
            if (version == 4) {
                m_iExtra = static_cast<int32_t>(Host::LoadLE32(m_aucHeader + 8));
                ok = 1;
            } else if (version == 2 || version == 3) {
                // In these versions the records start at byte 8, so there is no extra value in the
                // header to read.
                m_iExtra = 3;
                std::memset(m_aucHeader + 12, 0, kHeaderSize - 12);
                ok = 1;
            }
            m_iFileSize = size;
        }
        file->Close();
    }
    file->Release();
    // The path stays set after a failed check, but the cleared version makes GetRecordSize return
    // 0, so LoadSingleElement then refuses to read.
    if (!ok) {
        std::memset(m_aucHeader, 0, sizeof m_aucHeader);
        m_iNumRecords = 0;
    }
    return ok;
}

int CQW_SaveSplineInfoMgr::InitLoadSingleElement() {
    if (m_szPath[0] == '\0') return 0;
    // Calling this again drops the earlier file first and starts over at the first record.
    CloseLoadSingleElement();
    CEnFile* file = CreateEnFileInstance();
    if (!file) return 0;
    if (!file->Open(m_szPath, "rb")) {
        file->Release();
        return 0;
    }
    file->Seek(GetHeaderSize(), 0);
    m_poFile = file;
    return 1;
}

int CQW_SaveSplineInfoMgr::LoadSingleElement(CQW_SaveSplineInfo* record) {
    const int size = GetRecordSize();
    if (!m_poFile || !record || size == 0) return 0;
    uint8_t bytes[CQW_SaveSplineInfo::kSize];
    // On a short read the caller's record is left untouched.
    if (m_poFile->Read(bytes, 1, size) != size) return 0;
    record->FromBytes(bytes, size);
    return 1;
}

int CQW_SaveSplineInfoMgr::CloseLoadSingleElement() {
    if (!m_poFile) return 0;
    m_poFile->Close();
    m_poFile->Release();
    // With the pointer cleared, the destructor does nothing more after an explicit close.
    m_poFile = nullptr;
    return 1;
}
