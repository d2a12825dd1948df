// The standings of an end-race overlay: Rows rows of a driver's name and a position
// number, filled once from the race record's finishing order, and the movie's row
// objects bound to them. A row is "MOV_pos" and its digit (the ordinary look) or
// "MOV_pos_pl_" and its digit (the player's look), each holding a "TXT_driver" and a
// "TXT_pos" text. The player's row shows its player's look and hides its ordinary one;
// every other row the reverse.
//
// Rows stop at Rows: a race with more runners shows its first Rows positions (or the
// positions its overlay picks), and a row object whose digit lies outside the rows (or a
// text outside any row) binds nothing.
#pragma once
#include <cstdio>
#include <strings.h>

#include "Main/Career/CQW_RPG_Race.h"
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "Main/Screens/Race/EndRaceSupport.h"

template <int Rows>
class CQW_EndRaceStandings {
public:
    static constexpr int kRows = Rows;
    // "%i" of a row number.
    static constexpr int kNumberSize = 4;

    // Every row the empty text.
    CQW_EndRaceStandings() : iPlayerPos(-1) {
        for (int i = 0; i < Rows; ++i) {
            awszPosNumber[i][0] = 0;
            EndRace::SetKeyText(aoDriverText[i], EndRace::SText{nullptr, 0});
            EndRace::SetKeyText(aoPosText[i], EndRace::SText{nullptr, 0});
        }
    }

    // The first min(runners, Rows) positions: the name of who finished there and its
    // number from 1; the player's row (-1 for none).
    void Fill(const CQW_RPG_Race* race, int runners, int playerPos) {
        int positions[Rows];
        const int n = runners < Rows ? runners : Rows;
        for (int i = 0; i < n; ++i) positions[i] = i;
        FillPositions(race, positions, n, playerPos);
    }

    // Rows 0 to count - 1 (at most Rows) show the finishing positions given, in order:
    // the name of who finished there and the place, numbered from 1.
    void FillPositions(const CQW_RPG_Race* race, const int* positions, int count, int playerPos) {
        iPlayerPos = playerPos;
        const int n = count < Rows ? count : Rows;
        for (int i = 0; i < n; ++i) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%i", positions[i] + 1);
            int k = 0;
            for (; digits[k] && k < kNumberSize - 1; ++k) awszPosNumber[i][k] = static_cast<QWchar>(digits[k]);
            awszPosNumber[i][k] = 0;
            const QWchar* name = race ? race->GetDriverNameInPos(positions[i]) : nullptr;
            aoDriverText[i].SetText(name ? name : EndRace::kEmptyString, false);
            aoPosText[i].SetText(awszPosNumber[i], false);
        }
    }

    // Binds a "TXT_driver" or "TXT_pos" object (any case) of a row, in text mode mode;
    // a driver's text also shows or hides its row's look. True when the name was one
    // of the two (bound or not).
    bool Register(CQW_ZPlacedObj* obj, const char* name, EQW_ZTextMode mode) {
        const bool driver = strcasecmp(name, "TXT_driver") == 0;
        if (!driver && strcasecmp(name, "TXT_pos") != 0) return false;
        CQW_ZPlacedObj* row = EndRace::NamedAncestor(obj);
        bool playerLook = false;
        const int index = row ? EndRace::RowIndex(row->GetName(), &playerLook) : -1;
        if (index < 0 || index >= Rows) return true;
        if (driver) {
            row->SetVisible(playerLook == (index == iPlayerPos));
            EndRace::Show(obj, mode, &aoDriverText[index]);
        } else {
            EndRace::Show(obj, mode, &aoPosText[index]);
        }
        return true;
    }

    CDUX_ZOTextEntry aoDriverText[Rows];
    CDUX_ZOTextEntry aoPosText[Rows];
    QWchar awszPosNumber[Rows][kNumberSize];
    // The row of the human player; -1 when no row takes the player's look.
    int iPlayerPos;
};
