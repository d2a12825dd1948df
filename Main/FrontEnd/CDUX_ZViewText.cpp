// The common view's shared text functions: time strings and combined texts, all
// written into the one shared buffer.
#include <cmath>

#include "GenericLib/QWFormat.h"
#include "GenericLib/QWHash.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Text/CQW_ZTextDictionary.h"

namespace {

const QWchar kSeparator[] = u":";
const QWchar kSectionSign = 0x00A7;

// Turns a missing text into an empty string, because the result is passed to a %s format, which
// needs a valid pointer. The time string then simply has no separator at that place.
const QWchar* Separator(CQW_ZFlashFile* movie, const char* key) {
    const QWchar* text = CDUX_ZView::GetMovieString(movie, key, 0);
    return text ? text : u"";
}

// Whole part of a non-negative time, at most 99.
int Clamp99(float value) {
    // The cast drops the fraction, so 59.99 gives 59. Only the upper bound is tested, which is why
    // callers must pass a value that is not negative.
    const int whole = static_cast<int>(value);
    return whole > 99 ? 99 : whole;
}

}  // namespace

const QWchar* CDUX_ZView::GetMovieString(CQW_ZFlashFile* movie, const char* key, unsigned int row) {
    if (!movie || !key) return nullptr;
    // Dictionaries are searched by number, so the key is hashed first; the same id serves both the
    // movie's dictionary and the shared ones.
    const s32 id = static_cast<s32>(QBID(key));
    if (const CQW_ZTextDictionary* dictionary = movie->GetTextDictionary()) return dictionary->GetString(id, row);
    CQW_ZPlayer* player = movie->GetPlayer();
    return player ? player->GetTextMng().GetString(id, row) : nullptr;
}

// The hours are shown only on request and are otherwise dropped, not carried into the minutes:
// 3750 seconds without hours reads "02:30". The compact flag matters only without hours; it
// removes the leading zero of the first part, and the minutes too when they are zero.
const QWchar* CDUX_ZView::CreateTimeString(float seconds, bool withHundredths, bool withHours, bool compact) {
    // Hundredths in single precision, truncated; the sign is not shown.
    const int n = static_cast<int>(std::fabs(seconds) * 100.0f);
    // Each part is the remainder of the larger unit divided by its own size in hundredths. For n =
    // 375045 this gives 1 hour, 15045 / 6000 = 2 minutes, 3045 / 100 = 30 seconds and 45
    // hundredths.
    const int hours = n / 360000;
    const int minutes = (n % 360000) / 6000;
    const int secs = (n % 6000) / 100;
    const int hundredths = n % 100;
    QWchar* out = s_wszTxtTmpBuffer;
    const size_t size = kTmpBufferSize;
    const QWchar* sep = kSeparator;
    if (withHours && withHundredths) {
        QWsnwprintf(out, size, u"%02i%s%02i%s%02i%s%02i", hours, sep, minutes, sep, secs, sep, hundredths);
    } else if (withHours) {
        QWsnwprintf(out, size, u"%02i%s%02i%s%02i", hours, sep, minutes, sep, secs);
    } else if (withHundredths && !compact) {
        QWsnwprintf(out, size, u"%02i%s%02i%s%02i", minutes, sep, secs, sep, hundredths);
    } else if (withHundredths && minutes != 0) {
        // Compact form with minutes: 65.5 seconds reads "1:05:50". The seconds keep two digits
        // here because they are no longer the first part.
        QWsnwprintf(out, size, u"%d%s%02i%s%02i", minutes, sep, secs, sep, hundredths);
    } else if (withHundredths) {
        // Under a minute the seconds lead, so 5.5 seconds reads "5:50".
        QWsnwprintf(out, size, u"%d%s%02i", secs, sep, hundredths);
    } else if (!compact) {
        QWsnwprintf(out, size, u"%02i%s%02i", minutes, sep, secs);
    } else if (minutes != 0) {
        QWsnwprintf(out, size, u"%d%s%02i", minutes, sep, secs);
    } else {
        QWsnwprintf(out, size, u"%d", secs);
    }
    return out;
}

// Takes the largest unit first and passes the rest down: 3725 seconds gives 1 hour, leaving 125,
// then 2 minutes, leaving 5 seconds. The sign is dropped, and the third separator follows the
// seconds as a closing mark.
const QWchar* CDUX_ZView::CreateLongTimeString(float seconds) {
    const QWchar* hourSep = Separator(m_poFile, "HOUR_SEPARATOR");
    const QWchar* minuteSep = Separator(m_poFile, "MINUTE_SEPARATOR");
    const QWchar* secondSep = Separator(m_poFile, "SECOND_SEPARATOR");
    const float a = std::fabs(seconds);
    const int hours = Clamp99(a / 3600.0f);
    // The clamped hours are subtracted, so time beyond 99 hours moves into the smaller parts:
    // 360000 seconds gives 99 hours, 60 minutes and 0 seconds.
    const float r = a - 3600.0f * static_cast<float>(hours);
    const int minutes = Clamp99(r / 60.0f);
    const int secs = Clamp99(r - 60.0f * static_cast<float>(minutes));
    QWsnwprintf(s_wszTxtTmpBuffer, kTmpBufferSize, u"%02i%s%02i%s%02i%s", hours, hourSep, minutes, minuteSep, secs,
                secondSep);
    return s_wszTxtTmpBuffer;
}

// The arguments are read while the shared buffer is being written, so a text that lives in that
// buffer, such as a result of CreateTimeString, has to be copied before it is passed here.
const QWchar* CDUX_ZView::CombineStr(const QWchar* pattern, const QWchar* insert) {
    // Written piece by piece within the buffer: a long pattern or insert is cut.
    size_t at = 0;
    // One place is held back for the terminator, so at most 255 characters are written.
    const size_t last = kTmpBufferSize - 1;
    auto put = [&](const QWchar* from, const QWchar* end) {
        for (; from && *from && from != end && at < last; ++from) s_wszTxtTmpBuffer[at++] = *from;
    };
    const QWchar* sign = nullptr;
    // The search stops at the first sign; later ones are copied as ordinary text. With the insert
    // "3", "Lap § of §" becomes "Lap 3 of §".
    for (const QWchar* p = pattern; p && *p && !sign; ++p)
        if (*p == kSectionSign) sign = p;
    if (!sign) {
        put(pattern, nullptr);
    } else {
        put(pattern, sign);
        put(insert, nullptr);
        // Starting one past the sign leaves the sign itself out. When the sign ends the pattern,
        // this reads the terminator and adds nothing.
        put(sign + 1, nullptr);
    }
    s_wszTxtTmpBuffer[at] = 0;
    return s_wszTxtTmpBuffer;
}
