/*
 * Checks the row against the count before indexing, so lookups need no check of their own.
 */
#include "QuibPlayer/Text/CQW_ZTextInfo.h"

#include "QuibPlayer/Text/QUIB.h"

const QWchar* CQW_ZTextInfo::GetText(unsigned int row, bool) const {
    return row < uiRowCount ? ppwszRows[row] : QUIB::UNDEFINED_TEXT;
}
