/*
 * Builds the arcade race list from its data file and keeps one race on offer. Load opens the file,
 * Deserialize makes the list and Fill reads a count followed by one record for each race, adding
 * every complete one. While races run, FindSelectable answers from the current and last events
 * instead of asking the children.
 */
#include "DataRaceLib/Events/CGDArcadeTrackList.h"

#include <cstddef>

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "DataRaceLib/Events/CGDArcadeRace.h"
#include "IOLib/CRWStruct.h"

const char* const CGDArcadeTrackList::kFileName = "data\\ArcadeRaces.dat";

namespace {

struct SListRecord {
    int32_t iNumberOfRaces;
};
const CRWStruct::SField kListFields[] = {
    {"iNumberOfRaces", CRWStruct::eKind_Int, offsetof(SListRecord, iNumberOfRaces), nullptr, 1},
};
const CRWStruct::SStruct kListRecord = {sizeof(SListRecord), 1, kListFields};

}  // namespace

CGDArcadeTrackList* CGDArcadeTrackList::Load() {
    CRWStruct reader;
    const int handle = reader.OpenRead(kFileName, false);
    if (handle < 0) {
        NOX::CLog::OnConsole("Arcade races: cannot open %s\n", kFileName);
        return nullptr;
    }
    // The list comes back even when Fill stopped early, holding the races read up to then; the
    // handle is closed either way.
    CGDArcadeTrackList* list = Deserialize(&reader, handle);
    reader.Close(handle);
    return list;
}

CGDArcadeTrackList* CGDArcadeTrackList::Deserialize(CRWStruct* reader, int handle) {
    CGDArcadeTrackList* list = NOX_NEW CGDArcadeTrackList();
    if (list) list->Fill(reader, handle);
    return list;
}

CGDSingleEvent* CGDArcadeTrackList::FindSelectable(bool&) {
    return m_poCurrentEvent ? m_poCurrentEvent : m_poLastEvent;
}

bool CGDArcadeTrackList::Fill(CRWStruct* reader, int handle) {
    SListRecord header = {0};
    if (!reader->Read(handle, &header, &kListRecord)) return false;
    // A count of zero or below adds nothing and still succeeds.
    int count = header.iNumberOfRaces;
    if (count > kMaxEvents) {
        NOX::CLog::OnConsole("Arcade races: %d races, only %d kept\n", count, kMaxEvents);
        count = kMaxEvents;
    }
    for (int i = 0; i < count; ++i) {
        CGDArcadeRace* race = NOX_NEW CGDArcadeRace();
        if (!race) return false;
        if (!race->Fill(reader, handle)) {
            // The list does not own the race until AddEvent, so a failed one must be released
            // here.
            race->Release();
            return false;
        }
        AddEvent(race);
    }
    return true;
}

void CGDArcadeTrackList::DescendantIsCompleted(CGDEvent* descendant) {
    CGDRXComposedEvent::DescendantIsCompleted(descendant);
    // Once every race is completed the base no longer looks for a next event, so the race just run
    // is put back here.
    if (!m_poNextEvent) m_poNextEvent = FindSelectable();
}
