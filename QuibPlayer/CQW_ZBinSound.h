// The handler of the sound tags. DefineSound makes a sound character named after a
// template of the movie's sound libraries and references it once, so that it takes its
// instances as the movie loads rather than when a button first asks for it.
#pragma once
#include "QuibPlayer/CQW_ZBinBaseParserObj.h"

class CQW_ZBinSound : public CQW_ZBinBaseParserObj {
public:
    CQW_ZBinSound(CQW_ZBinParser* parser, CQW_ZFlashFile* movie) : CQW_ZBinBaseParserObj(parser, movie) {}
    // DefineSound body: character id (16 bits), 16 bits not read, the template name
    // ending with a zero byte.
    int Parse(const SQW_ZTagHeader* tag) override;

private:
    void DefineSound(const SQW_ZTagHeader* tag);
};
