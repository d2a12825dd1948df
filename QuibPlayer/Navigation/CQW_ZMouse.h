// The pointer of the menus. This player sends no pointer messages; views still filter
// them by type.
#pragma once

class CQW_ZMouse {
public:
    struct SQW_ZMouseMessage;
};
