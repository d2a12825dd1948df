/*
 * Converts the snapshot to and from its big-endian record through one shared field list, so that
 * writing and reading keep the same order.
 */
#include "GameLib/Replay/CQW_StatusData.h"

#include "GameLib/Base/CQW_BEReader.h"
#include "GameLib/Base/CQW_BEWriter.h"

namespace {

// The fields add up to kSize: 4 + 100 + 8 x 16 + 16 = 248 bytes.
template <class Status, class Stream>
void StatusFields(Status& s, Stream& io) {
    io.Field(s.iAIState);
    io.Bytes(s.aucPlayState, sizeof s.aucPlayState);
    for (auto& car : s.aCars) {
        io.Field(car.iCount);
        for (auto& time : car.afTimes) io.Field(time);
    }
    io.Field(s.fRaceClock);
    io.Field(s.fManagerClock);
    io.Field(s.iHeldSteps);
    io.Field(s.iHeldStepsBeforeCountdown);
}

}  // namespace

void CQW_StatusData::Write(void* record) const {
    CQW_BEWriter out(record, kSize);
    StatusFields(*this, out);
}

bool CQW_StatusData::Read(const void* record) {
    if (!record) return false;
    CQW_BEReader in(record, kSize);
    StatusFields(*this, in);
    return in.Ok();
}
