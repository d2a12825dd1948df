/*
 * Turns a set's name and type into the file names known to the RAM drive, then asks the drive
 * about them or starts their reads one at a time. A switch on the type picks the picture, car or
 * plain-file branch; for pictures and cars the queries and starts build the name list afresh from
 * szFile and hand it to AllHeld or StartFirstMissing. The queries set bLoaded, which in the
 * remembering modes also stops further starts until Unload clears it. Unload works from the
 * current name and type, so it has to come before SetFile names another set.
 */
#include "Main/Backgrounds/CQW_PLFile.h"

#include <cstdio>
#include <cstring>

#include "Core/NoxNew.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"

// Null until InitBinExtensions runs; before that BmpFile leaves the extension off, and the four
// names of a picture come out the same.
const char* CQW_PLFile::s_vBinExtensions[4] = {};
const unsigned int CQW_PLFile::s_uiBinExtSize = 4;

namespace {

// A car's main part: its model, then its shadow.
const char* const kMainPart[6] = {
    "CarsMenu\\%s\\%s.bin",       "CarsMenu\\%s\\%s.ptr",       "CarsMenu\\%s\\%s.res",
    "CarsMenu\\%s\\Shadow.bin", "CarsMenu\\%s\\Shadow.ptr", "CarsMenu\\%s\\Shadow.res",
};
// The whole car, in its reading order.
const char* const kWholeCar[5] = {
    "CarsMenu\\%s\\%s.ptr",       "CarsMenu\\%s\\Shadow.bin", "CarsMenu\\%s\\Shadow.ptr",
    "CarsMenu\\%s\\Shadow.res", "CarsMenu\\%s\\%s.bin",
};
// What Unload releases unless the main model is kept; the model's ".bin" goes always.
const char* const kReleasable[5] = {
    "CarsMenu\\%s\\%s.ptr",       "CarsMenu\\%s\\%s.res",       "CarsMenu\\%s\\Shadow.bin",
    "CarsMenu\\%s\\Shadow.ptr", "CarsMenu\\%s\\Shadow.res",
};
const char* const kMainModel = "CarsMenu\\%s\\%s.bin";

CQW_RamDrive* Drive() { return CQW_RamDrive::GetInstance(); }

}  // namespace

void CQW_PLFile::InitBinExtensions() {
    s_vBinExtensions[0] = ".bin";
    s_vBinExtensions[1] = ".ptr";
    s_vBinExtensions[2] = ".res";
    s_vBinExtensions[3] = ".lib";
}

CQW_PLFile::CQW_PLFile()
    : eType(ZFILE_NONE),
      szFile(nullptr),
      uiFileCapacity(0),
      eCategory(CQW_RamDrive::eQW_FC_Backgrounds),
      iQueryMode(1),
      bLoaded(false) {}

CQW_PLFile::~CQW_PLFile() {
    // Unload builds a car's file names from szFile, so it has to run before the buffer is deleted.
    if (szFile) Unload(false);
    NOX::NOX_SAFE_DELETE_A(szFile);
}

void CQW_PLFile::SetFile(const char* name, EQW_ZFileType type, char*) {
    const char* text = name ? name : "";
    const unsigned int length = static_cast<unsigned int>(std::strlen(text));
    if (!szFile || length + 1 > uiFileCapacity) {
        char* grown = NOX::NoxNewA<char>(length + 1, __FILE__, __LINE__, __func__, 1);
        if (!grown) return;  // no memory: the old set stays
        NOX::NOX_SAFE_DELETE_A(szFile);
        szFile = grown;
        uiFileCapacity = length + 1;
    }
    // The extra byte takes the terminator along. A null name has become "" by now, so szFile is
    // not null afterwards.
    std::memcpy(szFile, text, length + 1);
    eType = type;
}

std::string CQW_PLFile::BmpFile(unsigned int extension) const {
    std::string name = CQW_ZPlayerCfg::s_szGraphicsPath;
    name += szFile ? szFile : "";
    if (extension < s_uiBinExtSize && s_vBinExtensions[extension]) name += s_vBinExtensions[extension];
    return name;
}

// The name is passed twice because some formats hold two %s; those with one ignore the second. The
// first snprintf only measures: for "abc" the model's ".bin" gives CarsMenu\abc\abc.bin, 20
// characters, and the second call may write 21 bytes, the last being the string's own terminator.
std::string CQW_PLFile::CarFile(const char* format) const {
    const char* f = szFile ? szFile : "";
    const int size = std::snprintf(nullptr, 0, format, f, f);
    std::string name(static_cast<size_t>(size > 0 ? size : 0), '\0');
    std::snprintf(&name[0], name.size() + 1, format, f, f);
    return name;
}

int CQW_PLFile::StartRead(const char* file) {
    // Without a drive the answer is eRead_Busy, which StartFirstMissing passes over, so the start
    // ends in false.
    return Drive() ? Drive()->AsyncLoad(file, eCategory) : eRead_Busy;
}

bool CQW_PLFile::IsHeld(const char* file) const { return Drive() && Drive()->IsLoaded(file) == 1; }

bool CQW_PLFile::Remove(const char* file) {
    if (!Drive() || !Drive()->FindFile(file)) return false;
    Drive()->RemoveFile(file);
    return true;
}

bool CQW_PLFile::AllHeld(const std::string* files, unsigned int count) const {
    for (unsigned int i = 0; i < count; ++i)
        if (!IsHeld(files[i].c_str())) return false;
    return true;
}

bool CQW_PLFile::StartFirstMissing(const std::string* files, unsigned int count) {
    for (unsigned int i = 0; i < count; ++i) {
        if (IsHeld(files[i].c_str())) continue;
        switch (StartRead(files[i].c_str())) {
            case eRead_Held:
            case eRead_Busy:
                continue;
            case eRead_Running:
            case eRead_Started:
                // Stopping here keeps it to one read per call: with file 0 held and file 1 just
                // started, files 2 and 3 wait for later calls.
                return true;
            default:  // refused, or an answer the drive does not give
                return false;
        }
    }
    return false;
}

bool CQW_PLFile::IsLoadedBmp() {
    // The size has to match s_uiBinExtSize, which bounds the loop; a fifth extension would mean
    // growing this array, the one in AsyncLoadBmp and s_vBinExtensions together.
    std::string files[4];
    for (unsigned int i = 0; i < s_uiBinExtSize; ++i) files[i] = BmpFile(i);
    return AllHeld(files, s_uiBinExtSize);
}

bool CQW_PLFile::IsLoaded3DCAR() {
    std::string files[5];
    for (unsigned int i = 0; i < 5; ++i) files[i] = CarFile(kWholeCar[i]);
    return AllHeld(files, 5);
}

bool CQW_PLFile::IsMainPartLoaded3DCAR() {
    std::string files[6];
    for (unsigned int i = 0; i < 6; ++i) files[i] = CarFile(kMainPart[i]);
    return AllHeld(files, 6);
}

bool CQW_PLFile::AsyncLoadBmp() {
    std::string files[4];
    for (unsigned int i = 0; i < s_uiBinExtSize; ++i) files[i] = BmpFile(i);
    return StartFirstMissing(files, s_uiBinExtSize);
}

bool CQW_PLFile::AsyncLoad3DCAR() {
    std::string files[5];
    for (unsigned int i = 0; i < 5; ++i) files[i] = CarFile(kWholeCar[i]);
    return StartFirstMissing(files, 5);
}

bool CQW_PLFile::AsyncPartialLoad3DCAR() {
    std::string files[6];
    for (unsigned int i = 0; i < 6; ++i) files[i] = CarFile(kMainPart[i]);
    return StartFirstMissing(files, 6);
}

bool CQW_PLFile::Unload3DCAR(bool keepMain) {
    bool released = false;
    if (!keepMain) {
        // Remove stands left of the || so that it runs for each file; the other way round, the
        // first release would skip the rest.
        for (const char* format : kReleasable) released = Remove(CarFile(format).c_str()) || released;
    }
    released = Remove(CarFile(kMainModel).c_str()) || released;
    return released;
}

bool CQW_PLFile::IsLoaded() {
    if (iQueryMode != kQueryAlways && bLoaded) return true;
    switch (eType) {
        case ZFILE_BMP: bLoaded = IsLoadedBmp(); break;
        case ZFILE_3DCAR: bLoaded = IsLoaded3DCAR(); break;
        // ZFILE_NONE lands here too. The name goes to the drive as it stands, with no folder or
        // extension added, and a null one counts as not loaded.
        default: bLoaded = szFile && IsHeld(szFile); break;
    }
    return bLoaded;
}

bool CQW_PLFile::IsMainPartLoaded(int) {
    if (iQueryMode != kQueryAlways && bLoaded) return true;
    switch (eType) {
        case ZFILE_BMP: bLoaded = IsLoadedBmp(); break;
        case ZFILE_3DCAR: bLoaded = IsMainPartLoaded3DCAR(); break;
        default: bLoaded = szFile && IsHeld(szFile); break;
    }
    return bLoaded;
}

bool CQW_PLFile::AsyncLoad() {
    if (iQueryMode != kQueryAlways && bLoaded) return false;
    switch (eType) {
        case ZFILE_BMP: return AsyncLoadBmp();
        case ZFILE_3DCAR: return AsyncLoad3DCAR();
        default: {
            if (!szFile) return false;
            const int result = StartRead(szFile);
            return result == eRead_Running || result == eRead_Started;
        }
    }
}

bool CQW_PLFile::AsyncPartialLoad(int) {
    if (iQueryMode != kQueryAlways && bLoaded) return false;
    switch (eType) {
        case ZFILE_BMP: return AsyncLoadBmp();
        case ZFILE_3DCAR: return AsyncPartialLoad3DCAR();
        default: {
            if (!szFile) return false;
            const int result = StartRead(szFile);
            return result == eRead_Running || result == eRead_Started;
        }
    }
}

bool CQW_PLFile::Unload(bool keepMain) {
    bool released;
    switch (eType) {
        case ZFILE_BMP: released = true; break;
        case ZFILE_3DCAR: released = Unload3DCAR(keepMain); break;
        default: released = szFile && Remove(szFile); break;
    }
    // Cleared even when nothing was released, so that the next query looks at the drive; a
    // picture, whose files were not removed, can answer true again at once.
    bLoaded = false;
    return released;
}
