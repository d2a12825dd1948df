// The handler of the shape definitions (DefineShape, DefineShape2, DefineShape3: one body
// for all three): bounds, fill and line styles, and the outline's records, read into a
// new CQW_ZShape. A shape whose id the table holds already is skipped: a replay after a
// backward jump meets its definitions again.
#pragma once
#include "QuibPlayer/Parser/CQW_ZBinBaseParserObj.h"

class CQW_ZFillStyle;
class CQW_ZGradient;
class CQW_ZLineStyle;
class CQW_ZStyleChangeRecord;

class CQW_ZBinShape : public CQW_ZBinBaseParserObj {
public:
    CQW_ZBinShape(CQW_ZBinParser* parser, CQW_ZFlashFile* movie) : CQW_ZBinBaseParserObj(parser, movie) {}
    int Parse(const SQW_ZTagHeader* tag) override;

    void DefineShape(const SQW_ZTagHeader* tag);
    // One fill style record into an empty style; an unsupported type reads its type
    // byte alone and leaves the style empty.
    void FillStyle(const u8** cursor, CQW_ZFillStyle* style) const;
    // A stop count and the stops, or null without memory.
    CQW_ZGradient* ReadGradient(const u8** cursor) const;
    CQW_ZStyleChangeRecord* StyleChangedRecord(const u8** cursor) const;

private:
    // A count and that many styles (null for none); *count the styles kept.
    CQW_ZFillStyle* ReadFillStyles(const u8** cursor, u16* count) const;
    CQW_ZLineStyle* ReadLineStyles(const u8** cursor, u16* count) const;
};
