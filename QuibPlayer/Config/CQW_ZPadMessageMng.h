// The pad-message texts ("Messages" of the player options): the dictionary id of each
// message and the kind it serves ("NPads": 1 a single pad, -1 another pad, 0 any pad).
#pragma once
#include "Platform/Types.h"

class CQW_AbsXmlElement;

class CQW_ZPadMessageMng {
public:
    struct SMessage {
        u32 uiTextId;  // QBID of the upper-cased name
        s32 iNPads;
    };

    CQW_ZPadMessageMng() : m_iCount(0), m_pMessages(nullptr) {}
    ~CQW_ZPadMessageMng();

    void Read(CQW_AbsXmlElement* messages);
    // The last message for that kind, or null.
    const SMessage* FindByPads(s32 nPads) const;

    s32 m_iCount;
    SMessage* m_pMessages;  // owned

    CQW_ZPadMessageMng(const CQW_ZPadMessageMng&) = delete;
    CQW_ZPadMessageMng& operator=(const CQW_ZPadMessageMng&) = delete;
};
