// Numbers read out of numbered buttons' transition names.
#include <gtest/gtest.h>

#include "Main/Screens/Menus/ZGUTILS.h"

namespace {

CQW_ZTransitionMng::SQW_ZTransition Named(const char* name) {
    CQW_ZTransitionMng::SQW_ZTransition t{};
    t.Set(name, CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
    return t;
}

struct RowCase {
    const char* prefix;
    const char* name;
    int row;
};

TEST(ZGUTILS, RowFromName) {
    const RowCase cases[] = {
        {"BTN_pro", "BTN_pro12", 1},    // the smallest number that begins the rest wins
        {"BTN_ghost", "btn_GHOST7", 7}, // case ignored
        {"BTN_pro", "BTN_pro", 0},      // no digits
        {"BTN_pro", "BTN_new", 0},
        {"BTN_pro", "BTN_pro0", 0},
        {"BTN_", "BTN_3_11", 3},
        {"BTN_", "BTN_999", 9},
        {"BTN_pro", "BTN_pro05", 0},
    };
    for (const RowCase& c : cases) {
        const CQW_ZTransitionMng::SQW_ZTransition t = Named(c.name);
        EXPECT_EQ(ZGUTILS::getRowFromName(c.prefix, &t), c.row) << c.prefix << " " << c.name;
    }
}

struct ColumnCase {
    const char* name;
    int row;
    int column;
    bool cell;  // whether the name is exactly that row and column
};

TEST(ZGUTILS, ColumnFromName) {
    const ColumnCase cases[] = {
        {"BTN_3_11", 3, 11, true},
        {"btn_3_11", 3, 11, true},
        {"BTN_0_0", 0, 0, true},
        {"BTN_3_999", 3, 999, true},
        {"BTN_3_1000", 3, 0, false},  // past the numbers read
        {"BTN_3_11", 2, 0, false},    // another row
        {"BTN_3_011", 3, 0, false},   // leading zero
        {"BTN_3_", 3, 0, false},
        {"BTN_3_11x", 3, 0, false},   // the whole name must match
    };
    for (const ColumnCase& c : cases) {
        const CQW_ZTransitionMng::SQW_ZTransition t = Named(c.name);
        const int column = ZGUTILS::getColumnFromName("BTN_", "_", c.row, &t);
        EXPECT_EQ(column, c.column) << c.name;
        EXPECT_EQ(ZGUTILS::IsCellName("BTN_", "_", c.row, column, &t), c.cell) << c.name;
    }
}

TEST(ZGUTILS, NullsReadNothing) {
    const CQW_ZTransitionMng::SQW_ZTransition t = Named("BTN_1_2");
    EXPECT_EQ(ZGUTILS::getRowFromName(nullptr, &t), 0);
    EXPECT_EQ(ZGUTILS::getRowFromName("BTN_", nullptr), 0);
    EXPECT_EQ(ZGUTILS::getColumnFromName("BTN_", nullptr, 1, &t), 0);
}

}  // namespace
