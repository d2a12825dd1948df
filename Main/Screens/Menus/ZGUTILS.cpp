#include "Main/Screens/Menus/ZGUTILS.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

namespace {

// Room for any prefix, row and separator that a movie's object name can hold, with a
// number; longer texts match no transition name anyway (names keep 23 characters).
constexpr int kTextSize = 96;

bool BeginsWith(const char* name, const char* text) {
    return strncasecmp(name, text, std::strlen(text)) == 0;
}

}  // namespace

namespace ZGUTILS {

int getRowFromName(const char* prefix, const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (prefix == nullptr || t == nullptr) return 0;
    char text[kTextSize];
    for (int n = 0; n <= kLargest; ++n) {
        const int length = std::snprintf(text, sizeof text, "%s%d", prefix, n);
        if (length < 0 || length >= kTextSize) return 0;
        if (BeginsWith(t->szName, text)) return n;
    }
    return 0;
}

bool IsCellName(const char* prefix, const char* separator, int row, int column,
                const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (prefix == nullptr || separator == nullptr || t == nullptr) return false;
    char text[kTextSize];
    const int length = std::snprintf(text, sizeof text, "%s%d%s%d", prefix, row, separator, column);
    return length > 0 && length < kTextSize && strcasecmp(t->szName, text) == 0;
}

int getColumnFromName(const char* prefix, const char* separator, int row,
                      const CQW_ZTransitionMng::SQW_ZTransition* t) {
    for (int n = 0; n <= kLargest; ++n)
        if (IsCellName(prefix, separator, row, n, t)) return n;
    return 0;
}

}  // namespace ZGUTILS
