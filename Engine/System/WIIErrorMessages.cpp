/*
 * Holds the wording of the disc-error messages and picks the set to show. ChooseMessageSet turns
 * the console language and region into an eMessageSet value, and GetMessageSet uses that value as
 * an index into kSets, whose entries point at the texts defined above it. Texts, table and enum
 * therefore have to change together: a new language needs its four texts, an enum value, a table
 * entry at the same position and a case in the switch.
 */
#include "Engine/System/WIIErrorMessages.h"

#include "Platform/SC/SC.h"

namespace NOX {
namespace WIIErrorMessages {

// A const at namespace scope is private to its file unless it was declared extern before, so these
// definitions rely on the header's declarations to be visible elsewhere. The longest texts have
// six lines, which at the 32 pixels GetFontSize reports per line take 192 of the 200 pixels of
// height.
const GVector2 WINDOW_SIZE = {400.0f, 200.0f};
const GColor TEXT_COLOR(255, 255, 255, 255);

const char* const DVD_FATAL_ERROR_ENGLISH =
    "An error has occurred.\n"
    "\n"
    "Press the EJECT Button, remove the Disc, \n"
    "and turn off the power to the console. \n"
    "Please refer to the Wii Operations Manual \n"
    "for details.";
// Only the no-disc and wrong-disc texts carry the %1 marker; the fatal and retry texts are
// complete as they stand. Within each set these two read the same but remain separate constants,
// so either can be reworded alone.
const char* const DVD_NO_DISK_ENGLISH = "Please insert the %1 Disc.";
const char* const DVD_WRONG_DISK_ENGLISH = "Please insert the %1 Disc.";
const char* const DVD_RETRY_ENGLISH =
    "The Disc could not be read.\n"
    "Please refer to the Wii Operations Manual for details.";
const char* const DVD_FATAL_ERROR_ENGLISH_NOA =
    "An error has occurred.\n"
    "\n"
    "Press the Eject Button, remove the Game Disc,\n"
    "and turn off the power to the console.\n"
    "Please read the Wii Operations Manual\n"
    "for further instructions.";
const char* const DVD_NO_DISK_ENGLISH_NOA = "Please insert the %1 Disc.";
const char* const DVD_WRONG_DISK_ENGLISH_NOA = "Please insert the %1 Disc.";
const char* const DVD_RETRY_ENGLISH_NOA =
    "The Game Disc could not be read.\n"
    "Refer to the Wii Operations Manual for details.";
// Accented letters are written as byte escapes so that the encoding of the source file cannot
// change them. A hex escape swallows every hex digit that follows, so a literal is split where the
// next letter is one: without the break after \xFC, the c of "cke" would be read as part of the
// number. The same holds for \xE9 before an f in the French texts.
const char* const DVD_FATAL_ERROR_GERMAN =
    "Ein Fehler ist aufgetreten.\n"
    "\n"
    "Dr\xFC" "cke den Ausgabeknopf,\n"
    "entnimm die Disc und schalte die Wii-Konsole aus.\n"
    "Bitte lies die Wii-Bedienungsanleitung,\n"
    "um weitere Informationen zu erhalten.";
const char* const DVD_NO_DISK_GERMAN = "Bitte schiebe die %1-Disc ein.";
const char* const DVD_WRONG_DISK_GERMAN = "Bitte schiebe die %1-Disc ein.";
const char* const DVD_RETRY_GERMAN =
    "Diese Disc kann nicht gelesen werden.\n"
    "Bitte lies die Wii-Bedienungsanleitung,\n"
    "um weitere Informationen zu erhalten.";
const char* const DVD_FATAL_ERROR_FRENCH =
    "Une erreur est survenue.\n"
    "\n"
    "Appuyez sur le bouton EJECT,\n"
    "retirez le disque et \xE9teignez la console.\n"
    "Veuillez vous r\xE9" "f\xE9rer au Mode d'emploi\n"
    "de la Wii pour plus de d\xE9tails.";
const char* const DVD_NO_DISK_FRENCH = "Veuillez ins\xE9rer le disque %1.";
const char* const DVD_WRONG_DISK_FRENCH = "Veuillez ins\xE9rer le disque %1.";
const char* const DVD_RETRY_FRENCH =
    "Impossible de lire le disque.\n"
    "Veuillez vous r\xE9" "f\xE9rer au mode d'emploi\n"
    "Wii pour plus de d\xE9tails.";
// Copies the pointer above, so both French sets share one fatal text and an edit to it changes
// both. The definition has to stay below the one it copies, as variables in a file are initialised
// in the order they are written.
const char* const DVD_FATAL_ERROR_FRENCH_NOA = DVD_FATAL_ERROR_FRENCH;
const char* const DVD_NO_DISK_FRENCH_NOA = "Veuillez ins\xE9rer le disque %1.";
const char* const DVD_WRONG_DISK_FRENCH_NOA = "Veuillez ins\xE9rer le disque %1.";
const char* const DVD_RETRY_FRENCH_NOA =
    "Impossible de lire le disque.\n"
    "Veuillez vous r\xE9" "f\xE9rer au Mode d'emploi\n"
    "de la Wii pour plus de d\xE9tails.";
const char* const DVD_FATAL_ERROR_SPANISH =
    "Se ha producido un error.\n"
    "\n"
    "Pulsa el Bot\xF3n EJECT,\n"
    "extrae el disco y apaga la consola.\n"
    "Consulta el manual de instrucciones de la consola Wii\n"
    "para obtener m\xE1s informaci\xF3n.";
const char* const DVD_NO_DISK_SPANISH = "Inserta el disco de %1.";
const char* const DVD_WRONG_DISK_SPANISH = "Inserta el disco de %1.";
const char* const DVD_RETRY_SPANISH =
    "No se puede leer el disco.\n"
    "Consulta el manual de\n"
    "instrucciones de la consola Wii\n"
    "para obtener m\xE1s informaci\xF3n.";
const char* const DVD_FATAL_ERROR_SPANISH_NOA =
    "Ocurri\xF3 un Error.\n"
    "\n"
    "Oprime el Bot\xF3n EJECT,\n"
    "saca el disco y apaga la consola.\n"
    "Consulta el manual de operaciones\n"
    "de la consola Wii para obtener m\xE1s informaci\xF3n.";
const char* const DVD_NO_DISK_SPANISH_NOA = "Por favor, inserta el disco %1.";
const char* const DVD_WRONG_DISK_SPANISH_NOA = "Por favor, inserta el disco %1.";
const char* const DVD_RETRY_SPANISH_NOA =
    "No se puede leer el disco.\n"
    "Consulta el manual de\n"
    "operaciones de la consola Wii\n"
    "para obtener m\xE1s informaci\xF3n.";
const char* const DVD_FATAL_ERROR_ITALIAN =
    "Si \xE8 verificato un errore.\n"
    "\n"
    "Premi il pulsante EJECT,\n"
    "estrai il disco e spegni la console.\n"
    "Per maggiori informazioni, consulta il manuale di istruzioni\n"
    "della console Wii.";
const char* const DVD_NO_DISK_ITALIAN = "Inserisci il disco di %1.";
const char* const DVD_WRONG_DISK_ITALIAN = "Inserisci il disco di %1.";
const char* const DVD_RETRY_ITALIAN =
    "Impossibile leggere il disco.\n"
    "Per maggiori informazioni,\n"
    "consulta il manuale di istruzioni\n"
    "della console Wii.";
const char* const DVD_FATAL_ERROR_DUTCH =
    "Er is een fout opgetreden.\n"
    "\n"
    "Druk op de EJECT-knop,\n"
    "verwijder de disk en zet het Wii-systeem uit.\n"
    "Lees de handleiding voor meer informatie.";
const char* const DVD_NO_DISK_DUTCH = "Voer de disk van %1 in.";
const char* const DVD_WRONG_DISK_DUTCH = "Voer de disk van %1 in.";
const char* const DVD_RETRY_DUTCH =
    "De disk kan niet worden gelezen.\n"
    "Lees de handleiding voor meer informatie.";


namespace {

// Pastes the set's name onto the four prefixes in the field order of SMessageSet:
// MESSAGE_SET(GERMAN) becomes {DVD_FATAL_ERROR_GERMAN, DVD_NO_DISK_GERMAN, DVD_WRONG_DISK_GERMAN,
// DVD_RETRY_GERMAN}.
#define MESSAGE_SET(name) {DVD_FATAL_ERROR_##name, DVD_NO_DISK_##name, DVD_WRONG_DISK_##name, DVD_RETRY_##name}
// The entries must follow the order of eMessageSet, since GetMessageSet indexes by its value. The
// array size rejects surplus entries, but a swapped pair would compile and show the wrong
// language.
const SMessageSet kSets[MESSAGE_SET_COUNT] = {
    MESSAGE_SET(ENGLISH), MESSAGE_SET(ENGLISH_NOA), MESSAGE_SET(GERMAN),
    MESSAGE_SET(FRENCH),  MESSAGE_SET(FRENCH_NOA),  MESSAGE_SET(SPANISH),
    MESSAGE_SET(SPANISH_NOA), MESSAGE_SET(ITALIAN), MESSAGE_SET(DUTCH),
};
#undef MESSAGE_SET

}  // namespace

// Region matters only for French, Spanish and the default: French gives FRENCH in region 1 and
// FRENCH_NOA in region 0 or 2, while German gives GERMAN in all of them. A language without a case
// of its own falls back to English.
eMessageSet ChooseMessageSet(u32 language, u32 region) {
    const bool europe = region == 1;
    switch (language) {
        case SC_LANG_GERMAN: return GERMAN;
        case SC_LANG_FRENCH: return europe ? FRENCH : FRENCH_NOA;
        case SC_LANG_SPANISH: return europe ? SPANISH : SPANISH_NOA;
        case SC_LANG_ITALIAN: return ITALIAN;
        case SC_LANG_DUTCH: return DUTCH;
        default: return europe ? ENGLISH : ENGLISH_NOA;
    }
}

// A value of MESSAGE_SET_COUNT or above gets the ENGLISH set instead of reading past the table.
// The reference stays valid because the table is static.
const SMessageSet& GetMessageSet(eMessageSet set) {
    return kSets[set < MESSAGE_SET_COUNT ? set : ENGLISH];
}

}  // namespace WIIErrorMessages
}  // namespace NOX
