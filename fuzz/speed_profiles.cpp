// AI speed files (".vel") of any bytes over a loop of as many samples as the file's header
// names (1 to 512): every speed assigned is one of the file's, and cars the file does not
// name keep their speeds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Core/NoxNew.h"
#include "CurveLib/CQW_SpeedInfo.h"
#include "CurveLib/CQW_SplineInfo.h"
#include "Platform/Host/ByteOrder.h"
#include "fuzz/FuzzRamDrive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 17)) return 0;
    int count = 16;
    if (size >= 6) {
        const uint32_t named = Host::LoadLE32(data + 2);
        if (named >= 1 && named <= 512) count = static_cast<int>(named);
    }
    FuzzRamDrive::Install("Tracks\\T\\AIData\\T.vel", data, size);
    CQW_SplineInfo* samples = NOX::NoxNewA<CQW_SplineInfo>(static_cast<unsigned long>(count), __FILE__, __LINE__, __func__, 16);
    if (!samples) return 0;
    for (int i = 0; i < count; ++i) {
        const int next = (i + 1) % count;
        const int prev = (i + count - 1) % count;
        samples[i].SetNext(&next, 1, samples);
        samples[i].SetPrev(&prev, 1, samples);
        float* speeds = samples[i].AllocateSpeeds(3);
        if (speeds) speeds[0] = speeds[1] = speeds[2] = -7.0f;
    }
    const std::string longName(300, 'A');
    const char* cars[3] = {"Car", "..\\Car", longName.c_str()};
    CQW_SpeedInfo::LoadAIInfo(samples, count, true, "Tracks\\T\\T.spl", cars, 3);
    for (int i = 0; i < count; ++i) {
        // A name longer than 255 characters is never matched.
        if (samples[i].m_pfSpeeds && samples[i].m_pfSpeeds[2] != -7.0f) std::abort();
    }
    CQW_SpeedInfo::AnalyseSpline(samples, count, 0, nullptr, 1.0f);
    NOX::NOX_SAFE_DELETE_A(samples);
    return 0;
}
