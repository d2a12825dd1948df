/*
 * Holds a car's list of template pointers with a parallel array of state records, and picks the
 * template in use by level. SetTemplates fills both arrays; Init must follow, because it works out
 * the highest level that FindTemplate measures its argument against. The car owns the two arrays
 * but not the templates they point to.
 */
#include "DataRaceLib/Cars/CGDCar.h"

#include <cstring>

#include "Core/NoxNew.h"
#include "DataRaceLib/Cars/CGDCarTemplate.h"

CGDCar::~CGDCar() {
    NOX::NOX_SAFE_DELETE_A(m_apoTemplates);
    NOX::NOX_SAFE_DELETE_A(m_aoTemplateStates);
}

bool CGDCar::SetTemplates(CGDCarTemplate* const* templates, int count) {
    NOX::NOX_SAFE_DELETE_A(m_apoTemplates);
    NOX::NOX_SAFE_DELETE_A(m_aoTemplateStates);
    m_iNumTemplates = 0;
    if (count <= 0) return true;
    const unsigned long n = static_cast<unsigned long>(count);
    m_apoTemplates = NOX::NoxNewA<CGDCarTemplate*>(n, __FILE__, __LINE__, __func__, 0);
    m_aoTemplateStates = NOX::NoxNewA<STemplateState>(n, __FILE__, __LINE__, __func__, 0);
    // Either allocation can fail alone, so both arrays are freed and the count stays 0, which
    // keeps the loops over the templates from running.
    if (!m_apoTemplates || !m_aoTemplateStates) {
        NOX::NOX_SAFE_DELETE_A(m_apoTemplates);
        NOX::NOX_SAFE_DELETE_A(m_aoTemplateStates);
        return false;
    }
    std::memcpy(m_apoTemplates, templates, n * sizeof *m_apoTemplates);
    std::memset(m_aoTemplateStates, 0, n * sizeof *m_aoTemplateStates);
    m_iNumTemplates = count;
    return true;
}

void CGDCar::Init() {
    m_iMaxLevel = -1;
    for (int i = 0; i < m_iNumTemplates; ++i) {
        m_aoTemplateStates[i].aiWords[0] = 0;
        if (m_apoTemplates[i]->m_iLevel > m_iMaxLevel) m_iMaxLevel = m_apoTemplates[i]->m_iLevel;
    }
    m_bUnlocked = true;
    // Has to come after the loop, since -1 is replaced by m_iMaxLevel: with levels 0, 2 and 2 the
    // maximum is 2 and the second template is taken.
    m_poTemplate = FindTemplate(-1);
}

CGDCarTemplate* CGDCar::FindTemplate(int level) const {
    if (level == -1) level = m_iMaxLevel;
    else if (level > m_iMaxLevel) return nullptr;
    for (int i = 0; i < m_iNumTemplates; ++i) {
        if (m_apoTemplates[i]->m_iLevel == level) return m_apoTemplates[i];
    }
    return nullptr;
}
