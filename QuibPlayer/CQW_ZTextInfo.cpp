/*
 * Looks up a text row; a row past the end gives QUIB::UNDEFINED_TEXT.
 */
#include "QuibPlayer/CQW_ZTextInfo.h"

#include "QuibPlayer/QUIB.h"

const QWchar* CQW_ZTextInfo::GetText(unsigned int row, bool) const {
    return row < uiRowCount ? ppwszRows[row] : QUIB::UNDEFINED_TEXT;
}
