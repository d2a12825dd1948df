// The five-row information box (best times): rows "BTN_Time1" to "BTN_Time5", each a
// text button with its number, its time and its car. The box object itself is hidden;
// only objects inside it reach the rows.
#pragma once
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"

class CDUX_ZOBoxDx : public CQW_ZMovieInterface {
public:
    static constexpr int kRows = 5;

    explicit CDUX_ZOBoxDx(CQW_ZView* view);
    ~CDUX_ZOBoxDx();

    // Keeps the pointer.
    void SetName(const char* name) { m_szBoxName = name; }
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name);
    CDUX_MSTextBtn* GetRow(int i) const { return i >= 0 && i < kRows ? m_apoRows[i] : nullptr; }

    CDUX_ZOBoxDx(const CDUX_ZOBoxDx&) = delete;
    CDUX_ZOBoxDx& operator=(const CDUX_ZOBoxDx&) = delete;

private:
    const char* m_szBoxName = nullptr;
    CDUX_MSTextBtn* m_apoRows[kRows];
    char m_aszRowNames[kRows][24];
    QWchar m_awszNumbers[kRows][3];
};
