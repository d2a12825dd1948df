// The handler of the text definitions: DefineText and DefineText2 build static texts
// (CQW_ZText), DefineEditText builds edit texts (CQW_ZEditText). Fonts named by a text
// come from the player's font manager, shared by name. A definition whose id the table
// holds already is skipped: a replay after a backward jump meets it again.
#pragma once
#include "QuibPlayer/Parser/CQW_ZBinBaseParserObj.h"

class CQW_ZFont;

class CQW_ZBinText : public CQW_ZBinBaseParserObj {
public:
    // DefineEditText's flag bits.
    enum EEditFlag : u16 {
        eEDIT_USE_OUTLINES = 0x0001,
        eEDIT_BORDER = 0x0008,
        eEDIT_NO_SELECT = 0x0010,
        eEDIT_HAS_LAYOUT = 0x0020,
        eEDIT_AUTO_SIZE = 0x0040,
        eEDIT_HAS_FONT = 0x0100,
        eEDIT_HAS_MAX_LENGTH = 0x0200,
        eEDIT_HAS_COLOR = 0x0400,
        eEDIT_READ_ONLY = 0x0800,
        eEDIT_PASSWORD = 0x1000,
        eEDIT_MULTILINE = 0x2000,
        eEDIT_WORD_WRAP = 0x4000,
        eEDIT_HAS_TEXT = 0x8000,
    };

    CQW_ZBinText(CQW_ZBinParser* parser, CQW_ZFlashFile* movie) : CQW_ZBinBaseParserObj(parser, movie) {}
    int Parse(const SQW_ZTagHeader* tag) override;

    void DefineText(const SQW_ZTagHeader* tag);
    void DefineEditText(const SQW_ZTagHeader* tag);

    // The player's font of that name with one more reference (loaded on first use), or
    // null without a name or a player.
    CQW_ZFont* GetFont(const char* name) const;
    // QBID of a key cut to 127 characters (null as the empty key).
    static s32 KeyId(const char* key);
};
