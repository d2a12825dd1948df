// The handler of the tags that build a timeline's frames: ShowFrame ends a frame and sets
// the timeline's frame number; PlaceObject and PlaceObject2 put, keep, change or replace
// the object at a depth; RemoveObject and RemoveObject2 take it away. The timeline is the
// one being parsed: the movie's display list for the main timeline, the placed sprite's
// children for a sprite's.
#pragma once
#include "QuibPlayer/Parser/CQW_ZBinBaseParserObj.h"

class CQW_ZPlacedObj;

class CQW_ZBinDisplayList : public CQW_ZBinBaseParserObj {
public:
    CQW_ZBinDisplayList(CQW_ZBinParser* parser, CQW_ZFlashFile* movie) : CQW_ZBinBaseParserObj(parser, movie) {}
    int Parse(const SQW_ZTagHeader* tag) override;

    void PlaceObject(const SQW_ZTagHeader* tag);
    void PlaceObject2(const SQW_ZTagHeader* tag);
    void RemoveObject(u16 depth);
    // The first object of the timeline being parsed at that depth, or null.
    CQW_ZPlacedObj* GetObject(u16 depth) const;
    // A placed sprite gets the bookmark its timeline plays through.
    void CreateBookMark(CQW_ZPlacedObj* obj) const;

private:
    // The placed sprite whose timeline is parsed, or null for the main one.
    CQW_ZPlacedObj* TimelineRoot() const;
    // A new object of that character at the depth (a navigation object for a button),
    // or null when the pools are full.
    CQW_ZPlacedObj* NewObject(u16 depth, u16 character) const;
    void Destroy(CQW_ZPlacedObj* obj) const;
    // The bookmark, then Init unless a jump replays the timeline.
    void Start(CQW_ZPlacedObj* obj) const;
    // The name's options, then the rest as the object's label.
    static void Name(CQW_ZPlacedObj* obj, const char* name);
    const char* ExportedName(u16 character) const;
};
