// A set of text objects inside one movie clip, filled field by field (a number split
// into per-digit or per-part fields). A field is bound only when the clip at the owner
// depth above it carries the owner's name.
#pragma once
#include "QuibPlayer/Text/CQW_ZTextEntry.h"
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"

class CQW_ZMovieInterface;

class CDUX_ZOMultiText {
public:
    struct SQW_FieldInfo {
        const char* szName = nullptr;
        CQW_ZTextEntry oText;
    };
    static constexpr int kMaxFields = 16;

    // ownerDepth 0: the fields' parent is the owner, 1 its parent, 2 the one above.
    CDUX_ZOMultiText(const char* ownerName, int ownerDepth, bool digitGlyphs);
    ~CDUX_ZOMultiText();

    // The field's index; -1 when there is no room.
    int AddField(const char* name);
    CQW_ZTextEntry* GetField(int i) { return i >= 0 && i < m_iFields ? &m_asFields[i].oText : nullptr; }
    CQW_ZMovieInterface* GetInterface(int i) const { return i >= 0 && i < m_iFields ? m_apoInterfaces[i] : nullptr; }
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name);

    CDUX_ZOMultiText(const CDUX_ZOMultiText&) = delete;
    CDUX_ZOMultiText& operator=(const CDUX_ZOMultiText&) = delete;

private:
    const char* m_szOwnerName;
    int m_iOwnerDepth;
    SQW_FieldInfo m_asFields[kMaxFields];
    int m_iFields = 0;
    CQW_ZMovieInterface* m_apoInterfaces[kMaxFields];
    bool m_bDigitGlyphs;
};
