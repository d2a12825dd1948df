/*
 * Answers 1 for the three font tags without reading their bodies, which ends the parser's search
 * for a handler.
 */
#include "QuibPlayer/Parser/CQW_ZBinFont.h"

#include "QuibPlayer/Parser/CQW_ZBinParser.h"

int CQW_ZBinFont::Parse(const SQW_ZTagHeader* tag) {
    switch (tag->usCode) {
        case CQW_ZBinParser::eTAG_DEFINE_FONT:
        case CQW_ZBinParser::eTAG_DEFINE_FONT_INFO:
        case CQW_ZBinParser::eTAG_DEFINE_FONT2:
            return 1;
        default:
            return 0;
    }
}
