/*
 * Writes and reads a track record as a fixed-size buffer, one field after another. Nothing in the
 * buffer names the fields, so saving and loading must keep the same order and types. A null buffer
 * leaves both without effect.
 */
#include "Main/Career/CQW_RPG_TrackRecord.h"

#include "GameLib/Base/CQW_BEReader.h"
#include "GameLib/Base/CQW_BEWriter.h"

void CQW_RPG_TrackRecord::SaveOnBuffer000(void* buffer) const {
    if (!buffer) return;
    CQW_BEWriter out(buffer, kBufferLen000);
    out.Field(iDriverLevel);
    out.Field(iRaceMode);
    out.Field(iCarId);
    out.Field(iTrackId);
    out.Field(fLapTime);
    out.Field(fFirstSplit);
    out.Field(fSecondSplit);
    out.Field(bWet);
}

void CQW_RPG_TrackRecord::LoadFromBuffer000(const void* buffer) {
    if (!buffer) return;
    CQW_BEReader in(buffer, kBufferLen000);
    in.Field(iDriverLevel);
    in.Field(iRaceMode);
    in.Field(iCarId);
    in.Field(iTrackId);
    in.Field(fLapTime);
    in.Field(fFirstSplit);
    in.Field(fSecondSplit);
    in.Field(bWet);
}
