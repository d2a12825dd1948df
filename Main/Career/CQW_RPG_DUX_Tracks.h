// The tracks of "DATA\Tracks.xml", in file order: a track's id is its position in the
// file. At most kCapacity tracks: further ones are read and dropped.
#pragma once
#include <cstdint>

#include "Main/Career/CQW_RPG_Track.h"
#include "Main/Career/TQW_RPG_Table.h"

class CQW_RPG_DUX_Tracks : public TQW_RPG_Table<CQW_RPG_Track, 40> {
public:
    static const char* const kFile;  // "DATA\Tracks.xml"

    // Appends the file's tracks; false when the document cannot be loaded.
    bool LoadFromXML(const char* fileName);

    int GetNOfTracks() const { return m_iCount; }
    // The track at that table position, null outside the table.
    CQW_RPG_Track* GetTrack(int id) const { return At(id); }
    // The id of the track whose tag is tag, -1 when none.
    int FindByTag(const char* tag) const { return FindIdByTag(tag); }
};
