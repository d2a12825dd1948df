/*
 * Copies a document's file name whole or, when it refuses one, keeps the old.
 */
#include "XMLLib/CQW_AbsXmlDoc.h"

#include <cstring>

bool CQW_AbsXmlDoc::SetFileName(const char* name) {
    if (!name) return false;
    const size_t len = std::strlen(name);
    if (len >= size_t(kFileNameSize)) return false;
    std::memcpy(m_szFileName, name, len + 1);
    return true;
}
