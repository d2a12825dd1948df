/*
 * Fills the guidance samples with target speeds for each car and finds where those speeds peak and
 * dip. Loading reads the track's general speed file and then, if asked, one file per car name,
 * matching records to cars by name. The speeds land in each sample's m_pfSpeeds array, indexed by
 * car, which AnalyseSpline later reads for one car, so loading comes first. Both parts walk the
 * samples along their first links instead of by array position, and the analysis leaves its
 * results in the samples themselves.
 */
#include "CurveLib/CQW_SpeedInfo.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "CurveLib/CQW_SplineInfo.h"
#include "IOLib/CEnFile.h"
#include "Platform/Host/ByteOrder.h"

namespace {

// Types 4 and 5 are checked for their shape and then passed over; other numbers are skipped by
// their stated size.
enum EFieldType { eName = 0, eSpeeds = 1, eValue4 = 4, eValue5 = 5 };

CQW_SplineInfo* NextOf(CQW_SplineInfo* s, CQW_SplineInfo* samples) { return s->GetNext(0, samples); }
CQW_SplineInfo* PrevOf(CQW_SplineInfo* s, CQW_SplineInfo* samples) { return s->GetPrev(0, samples); }

// Reads exactly n bytes, false at the end of the file.
bool ReadBytes(CEnFile* file, void* out, int n) { return n == 0 || file->Read(out, 1, n) == n; }

// The distance is a long long because a size times the sample count could overflow an int. Once it
// is known to end within the file, the cast for the relative seek is harmless.
bool SkipBytes(CEnFile* file, long long n) {
    if (n < 0 || file->GetPos() + n > file->GetSize()) return false;
    return file->Seek(static_cast<int>(n), 1) == 1;
}

// speeds[k] belongs to the k-th sample of the walk from samples, not to samples[k], and speeds
// must hold at least count values. There is no stop at the first match, so cars sharing a name all
// get the same speeds.
void Assign(CQW_SplineInfo* samples, int count, const char* name, const std::vector<float>& speeds,
            const char** carNames, int carCount) {
    for (int car = 0; car < carCount; ++car) {
        if (!carNames || !carNames[car] || strcasecmp(carNames[car], name) != 0) continue;
        CQW_SplineInfo* s = samples;
        for (int k = 0; k < count && s; ++k, s = NextOf(s, samples)) {
            if (s->m_pfSpeeds) s->m_pfSpeeds[car] = speeds[static_cast<size_t>(k)];
        }
    }
}

// The name becomes part of a file name, so one that could point to another directory or drive gets
// no file of its own.
bool SafeName(const char* name) {
    return name && name[0] && !std::strstr(name, "..") && !std::strpbrk(name, "\\/:");
}

}  // namespace

// "Tracks\Oval.trk" with suffix "_Fox" gives "Tracks\AIData\Oval_Fox.vel". The dot is searched for
// after the last separator only, so a dot in a directory name does not count as an extension. A
// result that did not fit returns false, though out then holds the cut text.
bool CQW_SpeedInfo::MakeSpeedPath(const char* trackPath, const char* suffix, char* out, int size) {
    if (!trackPath || !out || size <= 0) return false;
    // Directory up to the last separator; the file name without its extension.
    const char* slash = nullptr;
    for (const char* p = trackPath; *p; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':') slash = p;
    }
    const char* file = slash ? slash + 1 : trackPath;
    const char* dot = std::strrchr(file, '.');
    const int dirLen = static_cast<int>(file - trackPath);
    const int fileLen = dot ? static_cast<int>(dot - file) : static_cast<int>(std::strlen(file));
    const int n = std::snprintf(out, static_cast<size_t>(size), "%.*sAIData\\%.*s%s.vel", dirLen, trackPath, fileLen,
                                file, suffix ? suffix : "");
    return n > 0 && n < size;
}

void CQW_SpeedInfo::LoadAIInfo(CQW_SplineInfo* samples, int count, bool variants, const char* trackPath,
                               const char** carNames, int carCount) {
    char last[kPathSize];
    if (!samples || count <= 0 || !MakeSpeedPath(trackPath, "", last, sizeof last)) return;
    // The general file goes first so that the cars' own files overwrite its speeds.
    LoadAIInfoFromFile(samples, count, last, carNames, carCount);
    if (!variants || !carNames) return;
    for (int car = 0; car < carCount; ++car) {
        if (!SafeName(carNames[car])) continue;
        char suffix[kNameSize + 2];
        const int n = std::snprintf(suffix, sizeof suffix, "_%s", carNames[car]);
        char path[kPathSize];
        if (n <= 0 || n >= static_cast<int>(sizeof suffix) || !MakeSpeedPath(trackPath, suffix, path, sizeof path)) continue;
        // Skips a file that was just loaded, as when neighbouring cars share a name. Only the last
        // path is remembered: for cars A, A, B, A the file of A is read twice.
        if (strcasecmp(path, last) == 0) continue;
        std::strcpy(last, path);
        LoadAIInfoFromFile(samples, count, path, carNames, carCount);
    }
}

void CQW_SpeedInfo::LoadAIInfoFromFile(CQW_SplineInfo* samples, int count, const char* path, const char** carNames,
                                       int carCount) {
    if (!samples || count <= 0 || !path) return;
    CEnFile* file = CreateEnFileInstance();
    if (!file) return;
    if (!file->Open(path, "r")) {
        file->Release();
        return;
    }
    uint8_t header[6];
    // The header is the record count, the number of fields per record and, from byte 2, the number
    // of samples. Speeds are matched to samples by position, so a file made for another number of
    // samples is ignored as a whole.
    if (ReadBytes(file, header, 6) && static_cast<int32_t>(Host::LoadLE32(header + 2)) == count) {
        const int records = header[0];
        const int fields = header[1];
        std::vector<float> speeds;
        bool error = false;
        // An error ends the reading, but records already assigned keep their effect.
        for (int r = 0; r < records && !error; ++r) {
            // A name is at most kNameSize - 1 bytes and always terminated, whatever the file holds.
            char name[kNameSize] = "";
            // Without this, a record lacking a speed field would be given the previous record's
            // speeds.
            speeds.clear();
            for (int f = 0; f < fields && !error; ++f) {
                uint8_t fh[3];
                if (!ReadBytes(file, fh, 3)) {
                    error = true;
                    break;
                }
                const int type = fh[0], size = fh[1];
                const bool scalar = fh[2] != 0;
                if (type == eName) {
                    if (!scalar) {
                        error = true;
                        break;
                    }
                    // The size comes from one byte, so at most 255 bytes are read. The whole field
                    // is read even if the name is cut afterwards, which keeps the file position at
                    // the next field.
                    char raw[256];
                    if (!ReadBytes(file, raw, size)) {
                        error = true;
                        break;
                    }
                    const int n = size < kNameSize - 1 ? size : kNameSize - 1;
                    std::memcpy(name, raw, static_cast<size_t>(n));
                    name[n] = '\0';
                } else if (type == eSpeeds) {
                    if (scalar || size != 4) {
                        error = true;
                        break;
                    }
                    std::vector<uint8_t> raw(static_cast<size_t>(count) * 4);
                    if (!ReadBytes(file, raw.data(), count * 4)) {
                        error = true;
                        break;
                    }
                    speeds.resize(static_cast<size_t>(count));
                    for (int k = 0; k < count; ++k) speeds[static_cast<size_t>(k)] = Host::LoadLEFloat(&raw[k * 4u]);
                } else if (type == eValue4 || type == eValue5) {
                    if (!scalar || size != 4 || !SkipBytes(file, 4)) error = true;
                } else if (!SkipBytes(file, scalar ? size : static_cast<long long>(size) * count)) {
                    error = true;
                }
            }
            // Assigning waits until the record's last field, so name and speeds may come in either
            // order.
            if (!error && !speeds.empty()) Assign(samples, count, name, speeds, carNames, carCount);
        }
    }
    file->Close();
    file->Release();
}

// Returns the first peak or trough found from samples onward, or null if the speeds have none.
// carIndex is checked only against negative values, so it must lie within the samples' speed
// arrays.
CQW_SplineInfo* CQW_SpeedInfo::AnalyseSpline(CQW_SplineInfo* samples, int count, int carIndex, int* counter,
                                             float scale) {
    if (counter) *counter = 0;
    if (!samples || count <= 0 || carIndex < 0) return nullptr;
    auto speed = [&](CQW_SplineInfo* s) { return s->m_pfSpeeds ? s->m_pfSpeeds[carIndex] * scale : 0.0f; };

    // 1. Clear, and note where the next sample is faster. The walks of steps 1 to 3 cover at
    // most one lap.
    CQW_SplineInfo* s = samples;
    for (int k = 0; k < count && s; ++k) {
        CQW_SplineInfo* n = NextOf(s, samples);
        s->m_poNextExtremum = s->m_poPrevExtremum = nullptr;
        s->m_iStepsToNextExtremum = s->m_iStepsFromPrevExtremum = 0;
        // Bit 1 means the next sample is faster, bit 2 a peak, bit 4 a trough. Equal speeds count
        // as not rising, so a flat top is marked at its first sample and a flat bottom at its
        // last.
        s->m_iSpeedFlags = n && speed(s) < speed(n) ? 1 : 0;
        s = n;
        if (s == samples) break;
    }
    // 2. Peaks and troughs, seen from the predecessor on the lap.
    std::vector<uint8_t> before;
    s = samples;
    CQW_SplineInfo* prev = PrevOf(samples, samples);
    int extrema = 0;
    for (int k = 0; k < count && s; ++k) {
        if (prev) {
            // Needs the rising bit of both samples, hence the separate pass. On a lap with speeds
            // 10, 20, 30, 20 the bits are 1, 1, 0, 0: sample 0 becomes a trough, sample 2 a peak,
            // and the count is 2.
            const bool rising = (prev->m_iSpeedFlags & 1) != 0;
            const bool next = (s->m_iSpeedFlags & 1) != 0;
            if (rising && !next) s->m_iSpeedFlags |= 2;
            if (!rising && next) s->m_iSpeedFlags |= 4;
        }
        if (s->m_iSpeedFlags & 6) ++extrema;
        prev = s;
        s = NextOf(s, samples);
        if (s == samples) break;
    }
    if (counter) *counter = extrema;
    auto isExtremum = [](CQW_SplineInfo* x) { return (x->m_iSpeedFlags & 6) != 0; };

    // 3. Link consecutive extrema around the lap.
    CQW_SplineInfo* first = nullptr;
    s = samples;
    for (int k = 0; k < count && s && !first; ++k, s = NextOf(s, samples)) {
        if (isExtremum(s)) first = s;
    }
    // Constant speed all round ends here, with a count of 0 and the samples cleared.
    if (!first) return nullptr;
    CQW_SplineInfo* from = first;
    int steps = 0;
    s = NextOf(first, samples);
    // The walk ends when it has come back to the first extremum, whose forward link is already
    // set. In the example above, 0 links to 2 and 2 links to 0, each 2 steps away.
    for (int k = 0; k < count && s && !from->m_poNextExtremum; ++k, s = NextOf(s, samples)) {
        ++steps;
        if (!isExtremum(s)) continue;
        from->m_poNextExtremum = s;
        from->m_iStepsToNextExtremum = steps;
        s->m_poPrevExtremum = from;
        s->m_iStepsFromPrevExtremum = steps;
        from = s;
        steps = 0;
    }

    // 4. Backward from the first sample: every sample learns the extremum ahead of it. The
    // walk ends back at the first extremum it met, which can lie almost a lap behind the
    // first sample, so it may take almost two laps; the bound only guards against a net
    // that never comes back.
    CQW_SplineInfo* reference = nullptr;
    int distance = 0;
    s = samples;
    for (int k = 0; k < 2 * count && s; ++k, s = PrevOf(s, samples)) {
        if (isExtremum(s)) {
            // The backward link doubles as the mark for an extremum not yet visited; clearing it
            // below makes the second arrival stop the walk. Afterwards the visited extrema have no
            // backward link and a distance of 0, but keep their forward link from step 3.
            if (!s->m_poPrevExtremum) break;
            s->m_iStepsToNextExtremum = 0;
            s->m_poPrevExtremum = nullptr;
            reference = s;
            distance = 0;
        } else if (reference) {
            // Samples passed before the first extremum is met have no reference yet and are filled
            // in when the walk comes round again. In the example, sample 3 gets extremum 0 at
            // distance 1, and sample 1 gets extremum 2 at distance 1.
            s->m_poNextExtremum = reference;
            s->m_iStepsToNextExtremum = ++distance;
        }
    }
    return first;
}
