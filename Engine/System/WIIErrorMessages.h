// The disc-error messages: four kinds (fatal drive error, no disc, wrong disc, a disc
// that cannot be read) in nine sets of wording by language and region, 8-bit texts in
// ISO 8859-1 with "%1" where the program's title goes; and the placement of the text on
// the screen.
#pragma once
#include "Core/GColor.h"
#include "Core/GVector2.h"
#include "Platform/Types.h"

namespace NOX {
namespace WIIErrorMessages {

// The text area, centred on the screen, and the text's colour.
extern const GVector2 WINDOW_SIZE;
extern const GColor TEXT_COLOR;

extern const char* const DVD_FATAL_ERROR_ENGLISH;
extern const char* const DVD_NO_DISK_ENGLISH;
extern const char* const DVD_WRONG_DISK_ENGLISH;
extern const char* const DVD_RETRY_ENGLISH;
extern const char* const DVD_FATAL_ERROR_ENGLISH_NOA;
extern const char* const DVD_NO_DISK_ENGLISH_NOA;
extern const char* const DVD_WRONG_DISK_ENGLISH_NOA;
extern const char* const DVD_RETRY_ENGLISH_NOA;
extern const char* const DVD_FATAL_ERROR_GERMAN;
extern const char* const DVD_NO_DISK_GERMAN;
extern const char* const DVD_WRONG_DISK_GERMAN;
extern const char* const DVD_RETRY_GERMAN;
extern const char* const DVD_FATAL_ERROR_FRENCH;
extern const char* const DVD_NO_DISK_FRENCH;
extern const char* const DVD_WRONG_DISK_FRENCH;
extern const char* const DVD_RETRY_FRENCH;
extern const char* const DVD_FATAL_ERROR_FRENCH_NOA;
extern const char* const DVD_NO_DISK_FRENCH_NOA;
extern const char* const DVD_WRONG_DISK_FRENCH_NOA;
extern const char* const DVD_RETRY_FRENCH_NOA;
extern const char* const DVD_FATAL_ERROR_SPANISH;
extern const char* const DVD_NO_DISK_SPANISH;
extern const char* const DVD_WRONG_DISK_SPANISH;
extern const char* const DVD_RETRY_SPANISH;
extern const char* const DVD_FATAL_ERROR_SPANISH_NOA;
extern const char* const DVD_NO_DISK_SPANISH_NOA;
extern const char* const DVD_WRONG_DISK_SPANISH_NOA;
extern const char* const DVD_RETRY_SPANISH_NOA;
extern const char* const DVD_FATAL_ERROR_ITALIAN;
extern const char* const DVD_NO_DISK_ITALIAN;
extern const char* const DVD_WRONG_DISK_ITALIAN;
extern const char* const DVD_RETRY_ITALIAN;
extern const char* const DVD_FATAL_ERROR_DUTCH;
extern const char* const DVD_NO_DISK_DUTCH;
extern const char* const DVD_WRONG_DISK_DUTCH;
extern const char* const DVD_RETRY_DUTCH;

enum eMessageSet {
    ENGLISH,
    ENGLISH_NOA,
    GERMAN,
    FRENCH,
    FRENCH_NOA,
    SPANISH,
    SPANISH_NOA,
    ITALIAN,
    DUTCH,
    MESSAGE_SET_COUNT,
};

// One set: the text of each kind.
struct SMessageSet {
    const char* pFatalError;
    const char* pNoDisk;
    const char* pWrongDisk;
    const char* pRetry;
};

// The set of a console language (SCGetLanguage) and the start parameters' region: the
// European wording for region 1, the American one (where a language has it) otherwise.
eMessageSet ChooseMessageSet(u32 language, u32 region);
const SMessageSet& GetMessageSet(eMessageSet set);

}  // namespace WIIErrorMessages
}  // namespace NOX
