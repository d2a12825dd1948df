// One entry of a text dictionary: the id of a text key and the rows of text it holds.
#pragma once
#include "GenericLib/QWChar.h"
#include "Platform/Types.h"

struct CQW_ZTextInfo {
    u32 uiRowCount;
    s32 iTextId;
    // uiRowCount zero-terminated texts, in host order, inside the dictionary's image.
    const QWchar* const* ppwszRows;

    // The row's text, or QUIB::UNDEFINED_TEXT when the row is not below the row count.
    // The flag is not used.
    const QWchar* GetText(unsigned int row, bool unused = false) const;
};
