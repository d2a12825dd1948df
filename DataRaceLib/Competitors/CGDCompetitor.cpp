/*
 * Supplies the base behaviour of a participant: a bounded name copy, an empty text for an unset
 * visual name, and car choice and loading that fail unless overridden.
 */
#include "DataRaceLib/Competitors/CGDCompetitor.h"

#include <cstring>

void CGDCompetitor::SetName(const char* name) {
    if (!name) name = "";
    std::strncpy(m_szName, name, kNameSize - 1);
    // strncpy writes no terminator when the name has 31 characters or more.
    m_szName[kNameSize - 1] = '\0';
}

const QWchar* CGDCompetitor::GetVisualName() const {
    static const QWchar kEmpty[1] = {0};
    return m_pwszVisualName ? m_pwszVisualName : kEmpty;
}

CGDCar* CGDCompetitor::GetValidCar(int, int) { return nullptr; }

bool CGDCompetitor::Load(CRWStruct*, int) { return false; }
