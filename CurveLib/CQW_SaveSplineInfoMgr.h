// Reads a track's spline sample file (".buf", docs/formats/spline-samples.md) record by
// record for the AI manager: Initialize checks the header, InitLoadSingleElement opens
// the file past it, LoadSingleElement reads one record, CloseLoadSingleElement ends.
#pragma once
#include <cstdint>

#include "CurveLib/CQW_SaveSplineInfo.h"

class CEnFile;

class CQW_SaveSplineInfoMgr {
public:
    static constexpr int kPathSize = 260;
    static constexpr int kHeaderSize = 64;
    static constexpr int kShortHeaderSize = 8;  // versions 2 and 3

    CQW_SaveSplineInfoMgr();
    ~CQW_SaveSplineInfoMgr();
    CQW_SaveSplineInfoMgr(const CQW_SaveSplineInfoMgr&) = delete;
    CQW_SaveSplineInfoMgr& operator=(const CQW_SaveSplineInfoMgr&) = delete;

    // Keeps the path (0 for null or one longer than the path buffer). Without check,
    // takes version 4 and answers 1. With check, the file must be longer than 64 bytes
    // and begin with "BUF" and version 2, 3 or 4; its header is kept. The file is closed
    // again before returning.
    int Initialize(const char* path, bool check);
    // Opens the file and skips its header: 0 without a path or file.
    int InitLoadSingleElement();
    // The next record: 0 when no file is open, the version is not 2, 3 or 4, or the file
    // ends inside the record.
    int LoadSingleElement(CQW_SaveSplineInfo* record);
    // 0 when no file is open.
    int CloseLoadSingleElement();

    int GetVersion() const { return m_aucHeader[3]; }
    int GetNumRecords() const { return m_iNumRecords; }
    // Bytes of one record of this version, 0 for another version.
    int GetRecordSize() const;
    // Bytes of the header of this version.
    int GetHeaderSize() const { return GetVersion() >= 4 ? kHeaderSize : kShortHeaderSize; }
    // Bytes of the whole file as Initialize measured it (0 without check).
    int GetFileSize() const { return m_iFileSize; }

private:
    CEnFile* m_poFile;
    char m_szPath[kPathSize];
    uint8_t m_aucHeader[kHeaderSize];
    int32_t m_iNumRecords;
    int32_t m_iExtra;  // offset 8 of a version-4 header, 3 for the others
    int32_t m_iFileSize;
};
