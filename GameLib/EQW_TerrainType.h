// A terrain type: the position of its record among the "Material" elements of the
// terrain table, counted from 0. The values are data, so the type names none.
#pragma once

enum EQW_TerrainType : int {};
