// The handler of the button tags: DefineButton (records and action lists),
// DefineButton2 (records with colour transforms, condition actions) and
// DefineButtonSound (the button's four sounds).
#pragma once
#include "QuibPlayer/Parser/CQW_ZBinBaseParserObj.h"

class CQW_ZButton;
class CQW_ZButtonCondAction;
struct CQW_ZButtonRecord;

class CQW_ZBinButton : public CQW_ZBinBaseParserObj {
public:
    CQW_ZBinButton(CQW_ZBinParser* parser, CQW_ZFlashFile* movie) : CQW_ZBinBaseParserObj(parser, movie) {}
    int Parse(const SQW_ZTagHeader* tag) override;

    void DefineButton(const SQW_ZTagHeader* tag, bool second);
    void DefineButtonSound(const SQW_ZTagHeader* tag);
    // One record at the cursor (its state byte read already); null when the body ends.
    CQW_ZButtonRecord* ButtonRecord(const u8** cursor, u8 states, bool withCXForm);
    CQW_ZButtonCondAction* ButtonCondAction(const u8** cursor, CQW_ZButton* button);
};
