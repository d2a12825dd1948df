// Movies and dictionaries of the menu views' tests, written by the project's writers.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "GenericLib/QWChar.h"
#include "QuibPlayer/Text/CQW_ZTextEntry.h"
#include "QuibPlayer/Text/CQW_ZTextMng.h"
#include "tools/vxfwrite/VxfWriter.h"
#include "tools/ztiwrite/ZtiWriter.h"

namespace MenuTest {

inline std::string Movie(const std::string& source) {
    std::string bytes, error;
    EXPECT_TRUE(Vxf::Writer::Write(source, &bytes, &error)) << error;
    return bytes;
}

inline std::string Dictionary(const std::string& source) {
    std::string bytes, error;
    EXPECT_TRUE(Zti::Write(source, &bytes, &error)) << error;
    return bytes;
}

// An edit text of the sample disc's font.
inline std::string EditText(int id, const char* colour = "255,255,255,255") {
    return "DefineEditText id=" + std::to_string(id) + " bounds=0,0,300,30 font=\"Menu Font\" height=40 color=" +
           colour + "\n";
}

// A rectangle shape filled with one colour.
inline std::string Rect(int id, int w, int h, const char* colour) {
    const std::string r = std::to_string(w), b = std::to_string(h);
    return "DefineShape id=" + std::to_string(id) + " bounds=0,0," + r + "," + b + "\nFillStyle solid color=" + colour +
           "\nContour 0,0 " + r + ",0 " + r + "," + b + " 0," + b + " close fill0=1\nEndShape\n";
}

inline std::string Place(int depth, int id, const std::string& name, int x = 0, int y = 0) {
    return "PlaceObject2 depth=" + std::to_string(depth) + " id=" + std::to_string(id) + " name=" + name +
           " matrix=1,1,0,0," + std::to_string(x) + "," + std::to_string(y) + "\n";
}

// The text an object's entry shows, as UTF-8 of its low bytes.
inline std::string Narrow(const QWchar* text) {
    std::string out;
    for (; text && *text; ++text) out += static_cast<char>(*text);
    return out;
}

inline std::string Shown(const CQW_ZTextEntry* entry, const CQW_ZTextMng& texts) {
    return entry ? Narrow(entry->GetText(&texts)) : std::string("(none)");
}

}  // namespace MenuTest
