// The pad-message dialogs ("Dialogs" of the player options): the movie shown for a
// layout and the name of its object that shows the message.
#pragma once
#include "Platform/Types.h"

class CQW_AbsXmlElement;

class CQW_ZPadDialogMng {
public:
    struct SDialog {
        char* szName;     // owned: the movie to load
        s32 iLayout;      // -1 until read
        char* szTxtItem;  // owned
        s32 iAttributes;
    };

    CQW_ZPadDialogMng() : m_iCount(0), m_pDialogs(nullptr) {}
    ~CQW_ZPadDialogMng();

    void Read(CQW_AbsXmlElement* dialogs);
    // The last dialog for that layout ID, or null.
    const SDialog* FindByLayout(s32 layout) const;

    s32 m_iCount;
    SDialog* m_pDialogs;  // owned

    CQW_ZPadDialogMng(const CQW_ZPadDialogMng&) = delete;
    CQW_ZPadDialogMng& operator=(const CQW_ZPadDialogMng&) = delete;
};
