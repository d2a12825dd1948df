#include "Main/FrontEnd/CDUX_ZOBoxDx.h"

#include <cstdio>
#include <strings.h>

#include "Core/NoxNew.h"

namespace {
// The rows' private edit texts: the number's and the car's, two numbers a row from here;
// the time's, one a row from kFirstTimeTextId. A time given the number's edit text would
// be laid out in the number's narrow field (a copy of the first field registered under
// that number), outside its own.
const unsigned short kFirstTextId = 62920;
const unsigned short kFirstTimeTextId = 62930;
}  // namespace

CDUX_ZOBoxDx::CDUX_ZOBoxDx(CQW_ZView* view) : m_apoRows(), m_aszRowNames(), m_awszNumbers() {
    for (int i = 0; i < kRows; ++i) {
        std::snprintf(m_aszRowNames[i], sizeof m_aszRowNames[i], "BTN_Time%d", i + 1);
        m_awszNumbers[i][0] = static_cast<QWchar>(u'1' + i);
        m_awszNumbers[i][1] = 0;
        CDUX_MSTextBtn* row = NOX_NEW CDUX_MSTextBtn(view, m_aszRowNames[i], nullptr, 0, nullptr, false);
        m_apoRows[i] = row;
        if (!row) continue;
        const unsigned short even = static_cast<unsigned short>(kFirstTextId + 2 * i);
        row->AddTextField("TXT_num", even, m_awszNumbers[i], false);
        row->AddTextField("TXT_best_time", static_cast<unsigned short>(kFirstTimeTextId + i), nullptr, false);
        row->AddTextField("TXT_car_model", static_cast<unsigned short>(even + 1), nullptr, false);
    }
}

CDUX_ZOBoxDx::~CDUX_ZOBoxDx() {
    for (CDUX_MSTextBtn*& row : m_apoRows) NOX::NOX_SAFE_DELETE(row);
    if (m_poObj && m_poObj->GetCallbackInterface() == this) m_poObj->SetHooks(nullptr, nullptr, nullptr);
}

bool CDUX_ZOBoxDx::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return false;
    if (m_szBoxName && strcasecmp(m_szBoxName, name) == 0) {
        SetCallbackObj(obj);
        obj->SetVisible(false);
        return true;
    }
    if (m_szBoxName && m_szBoxName[0]) {
        bool inside = false;
        for (CQW_ZPlacedObj* up = obj->GetParent(); up && !inside; up = up->GetParent())
            inside = up->GetName() && strcasecmp(up->GetName(), m_szBoxName) == 0;
        if (!inside) return false;
    } else {
        // A box without name gives no object to its rows.
        return false;
    }
    for (CDUX_MSTextBtn* row : m_apoRows)
        if (row && row->RegisterObj(obj, name)) return true;
    return false;
}
