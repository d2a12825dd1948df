/*
 * Holds the program-wide array of car templates and fills it from one file. Init frees the old
 * array, reads the count, allocates that many templates and lets them load themselves in turn from
 * one shared reader. GetTemplate hands out pointers into the array, which end with Release and
 * therefore also with a new Init.
 */
#include "DataRaceLib/Cars/CGDCarTemplateMng.h"

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "IOLib/CRWStruct.h"

const char* const CGDCarTemplateMng::kFileName = "Data\\Cars.dat";

CGDCarTemplateMng CGDCarTemplateMng::s_oMe;

CGDCarTemplateMng::~CGDCarTemplateMng() { Release(); }

void CGDCarTemplateMng::Release() {
    NOX::NOX_SAFE_DELETE_A(m_aoTemplates);
    m_iNumTemplates = 0;
}

bool CGDCarTemplateMng::Init() {
    Release();
    CRWStruct reader;
    const int handle = reader.OpenRead(kFileName, false);
    if (handle < 0) {
        NOX::CLog::OnConsole("Car templates: cannot open %s\n", kFileName);
        return false;
    }
    // A count of 0 or below allocates nothing, yet Init still returns true with an empty list.
    int count = reader.ReadInt(handle);
    if (count > kMaxTemplates) {
        NOX::CLog::OnConsole("Car templates: %d templates, only %d read\n", count, kMaxTemplates);
        count = kMaxTemplates;
    }
    if (count > 0) {
        // The array can be larger than m_iNumTemplates: with a count of 10 and the seventh record
        // cut short, 10 are allocated and GetTemplate reaches indices 0 to 5.
        m_aoTemplates = NOX::NoxNewA<CGDCarTemplate>(static_cast<unsigned long>(count), __FILE__, __LINE__,
                                                     __func__, 0);
        // A record cut short by the end of the file ends the list; the templates before
        // it stand.
        if (m_aoTemplates) {
            while (m_iNumTemplates < count && m_aoTemplates[m_iNumTemplates].Load(&reader, handle)) ++m_iNumTemplates;
        }
    }
    reader.Close(handle);
    return true;
}

CGDCarTemplate* CGDCarTemplateMng::GetTemplate(int index) const {
    if (index < 0 || index >= m_iNumTemplates) return nullptr;
    return &m_aoTemplates[index];
}
