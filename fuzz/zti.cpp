// Text dictionaries of any bytes: a dictionary that loads answers every row of every
// entry (and a row past the end) with a text that ends inside its image, finds each of
// its ids again, and is released without leaving anything behind; one that does not
// load leaves nothing either.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzRamDrive.h"
#include "QuibPlayer/Text/CQW_ZTextDictionary.h"
#include "QuibPlayer/Text/QUIB.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRamDrive::Install("t.zti", data, size);
    CQW_ZTextDictionary* dictionary = CQW_ZTextDictionary::LoadBinary(nullptr, nullptr, "t.zti");
    if (!dictionary) return 0;
    const CQW_ZTextInfo* entries = dictionary->GetEntries();
    volatile unsigned int sum = 0;
    for (unsigned int i = 0; i < dictionary->GetEntryCount(); ++i) {
        const CQW_ZTextInfo& entry = entries[i];
        Require(dictionary->GetTextInfo(entry.iTextId) == &entry);
        for (unsigned int row = 0; row <= entry.uiRowCount; ++row) {
            const QWchar* text = dictionary->GetString(entry.iTextId, row);
            Require(text != nullptr);
            Require((row == entry.uiRowCount) == (text == QUIB::UNDEFINED_TEXT));
            // Every character up to the terminator is readable.
            while (*text) sum = sum + *text++;
        }
        Require(dictionary->Exist(entry.iTextId, entry.uiRowCount ? entry.uiRowCount - 1 : 0) ==
                (entry.uiRowCount != 0));
    }
    Require(dictionary->GetString(0x7FFFFFFF, 0) != nullptr);
    dictionary->Release();
    return 0;
}
