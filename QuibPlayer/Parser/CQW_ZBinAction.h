// The handler of DoAction and the reader of action lists: a run of action records ended
// by code 0. Codes from 0x80 carry a 16-bit length after the code. A frame's actions go
// to the end of the movie's queue, which runs them after the frame; a button's go to
// the end of its own list. Each acts on the timeline being parsed (the main timeline,
// or the sprite whose stream holds it).
#pragma once
#include "QuibPlayer/Parser/CQW_ZBinBaseParserObj.h"

class CQW_ZAction;
class CQW_ZAllocator;

class CQW_ZBinAction : public CQW_ZBinBaseParserObj {
public:
    CQW_ZBinAction(CQW_ZBinParser* parser, CQW_ZFlashFile* movie) : CQW_ZBinBaseParserObj(parser, movie) {}
    int Parse(const SQW_ZTagHeader* tag) override;

    // Reads one list from the cursor up to its closing 0 (or the body's end): into the
    // movie's queue when list is null, else appended to *list. A code the player does
    // not know is stepped over (from 0x80 by its length); a record the action pool has
    // no room for is dropped.
    void ParseAction(const u8** cursor, CQW_ZAction** list);

    CQW_ZAction* ActionNextFrame(const u8** cursor);
    CQW_ZAction* ActionPrevFrame(const u8** cursor);
    CQW_ZAction* ActionPlay(const u8** cursor);
    CQW_ZAction* ActionStop(const u8** cursor, bool frameAction);
    CQW_ZAction* ActionStopSounds(const u8** cursor);
    CQW_ZAction* ActionGoToFrame(const u8** cursor);
    CQW_ZAction* ActionGetURL(const u8** cursor);
    CQW_ZAction* ActionGoToLabel(const u8** cursor);

private:
    CQW_ZAllocator* Pools() const;
};
