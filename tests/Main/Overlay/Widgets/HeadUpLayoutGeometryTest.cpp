// Where the sample disc's head-up layouts place their widgets, read from the layouts' text
// sources (data/menu, what vxfwrite turns into the disc's movies) against the rpm gauge
// movie that lies under every layout: the track map's window, the condition bars, the
// steering wheel, the panels and the widgets' clips stay clear of the gauge's dial and of
// the arc its nitro needle sweeps (the car's "Nitro" values), and the map, the bars and the
// wheel stay clear of each other and of the times' and positions' clips. A layout whose
// map or wheel covers the gauge, as the two-player layout's once did, fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Rect {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool Meets(const Rect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

std::string ReadSource(const std::string& name) {
    std::ifstream in(std::string(RR_SOURCE_DIR) + "/data/menu/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<double> Numbers(const std::string& line, const std::string& key) {
    std::vector<double> out;
    const size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) return out;
    const size_t begin = at + key.size() + 2;
    std::stringstream values(line.substr(begin, line.find(' ', begin) - begin));
    std::string item;
    while (std::getline(values, item, ',')) out.push_back(std::atof(item.c_str()));
    return out;
}

std::string NameOf(const std::string& line) {
    const size_t at = line.find(" name=");
    if (at == std::string::npos) return "";
    std::string name = line.substr(at + 6, line.find(' ', at + 6) - at - 6);
    // The placement options the player strips ("HIDE_" and the like) are not the name.
    for (const char* option : {"HIDE_", "O_"})
        if (name.compare(0, std::string(option).size(), option) == 0) name = name.substr(std::string(option).size());
    return name;
}

// The objects a movie source places in the first frame of its main timeline, and those its
// sprites place in theirs, each with the stage rectangle its shape, text or sprite covers
// (a sprite: what its objects cover). Named objects only are kept, by name; an object
// placed twice under one name keeps the first.
class Layout {
public:
    explicit Layout(const std::string& source) {
        std::istringstream in(source);
        std::string line;
        std::vector<std::string>* timeline = &m_main;
        bool shown = false;  // the current timeline's first frame has ended
        int sprite = -1;
        while (std::getline(in, line)) {
            const std::vector<double> id = Numbers(line, "id");
            if (line.rfind("DefineShape ", 0) == 0 || line.rfind("DefineEditText ", 0) == 0) {
                const std::vector<double> b = Numbers(line, "bounds");
                if (id.size() == 1 && b.size() == 4) m_rects[static_cast<int>(id[0])] = {b[0], b[1], b[2], b[3]};
            } else if (line.rfind("DefineSprite ", 0) == 0 && id.size() == 1) {
                sprite = static_cast<int>(id[0]);
                timeline = &m_sprites[sprite];
                shown = false;
            } else if (line.rfind("EndSprite", 0) == 0) {
                timeline = &m_main;
                shown = m_mainShown;
                sprite = -1;
            } else if (line.rfind("ShowFrame", 0) == 0) {
                shown = true;
                if (sprite < 0) m_mainShown = true;
            } else if (line.rfind("PlaceObject2 ", 0) == 0 && !shown) {
                timeline->push_back(line);
            }
        }
        for (const std::string& placement : m_main) Place(placement, 0.0, 0.0);
    }
    bool Has(const std::string& name) const { return m_named.count(name) != 0; }
    Rect Of(const std::string& name) const {
        const auto at = m_named.find(name);
        return at == m_named.end() ? Rect{} : at->second;
    }
    const std::map<std::string, Rect>& Named() const { return m_named; }

private:
    Rect Place(const std::string& line, double x, double y) {
        const std::vector<double> id = Numbers(line, "id"), m = Numbers(line, "matrix");
        const double px = x + (m.size() == 6 ? m[4] : 0.0), py = y + (m.size() == 6 ? m[5] : 0.0);
        Rect r{px, py, px, py};
        if (id.size() == 1) {
            const int c = static_cast<int>(id[0]);
            const auto shape = m_rects.find(c);
            if (shape != m_rects.end()) {
                r = {px + shape->second.left, py + shape->second.top, px + shape->second.right, py + shape->second.bottom};
            } else if (m_sprites.count(c)) {
                bool first = true;
                for (const std::string& child : m_sprites[c]) {
                    const Rect k = Place(child, px, py);
                    r = first ? k
                              : Rect{std::min(r.left, k.left), std::min(r.top, k.top), std::max(r.right, k.right),
                                     std::max(r.bottom, k.bottom)};
                    first = false;
                }
            }
        }
        const std::string name = NameOf(line);
        if (!name.empty()) m_named.emplace(name, r);
        return r;
    }

    std::map<int, Rect> m_rects;
    std::map<int, std::vector<std::string>> m_sprites;
    std::vector<std::string> m_main;
    bool m_mainShown = false;
    std::map<std::string, Rect> m_named;
};

// The first value of an element of the disc's car table (Data\Cars.xml).
double CarValue(const std::string& element) {
    std::ifstream in(std::string(RR_SOURCE_DIR) + "/data/disc/Data/Cars.xml");
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = xml.find("<" + element + ">");
    return at == std::string::npos ? -1e9 : std::atof(xml.c_str() + at + element.size() + 2);
}

struct Case {
    const char* layout;
    const char* gauge;
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.layout << " over " << c.gauge; }

class HeadUpLayoutGeometry : public testing::TestWithParam<Case> {};

TEST_P(HeadUpLayoutGeometry, WidgetsStayClearOfTheGaugeAndOfEachOther) {
    const Layout layout(ReadSource(GetParam().layout)), gauge(ReadSource(GetParam().gauge));
    ASSERT_TRUE(gauge.Has("IMG_rpm") && gauge.Has("IMG_nitro"));
    ASSERT_TRUE(layout.Has("MOV_map") && layout.Has("MOV_LAPTIME"));
    // The dial, and the square the nitro needle sweeps: its artwork moved by the car's
    // "Nitro_PivotY" and turned about the car's "Nitro_PosX" and "Nitro_PosY", moved by the
    // needle's placement, reaching as far as the moved artwork's farther end.
    const Rect dial = gauge.Of("IMG_rpm");
    const std::string source = ReadSource(GetParam().gauge);
    const size_t placed = source.find("name=IMG_nitro ");
    ASSERT_NE(placed, std::string::npos);
    const std::string line = source.substr(source.rfind('\n', placed) + 1, source.find('\n', placed) - source.rfind('\n', placed) - 1);
    const std::vector<double> id = Numbers(line, "id"), m = Numbers(line, "matrix");
    ASSERT_EQ(id.size(), 1u);
    const size_t shape = source.find("DefineShape id=" + std::to_string(static_cast<int>(id[0])) + " ");
    ASSERT_NE(shape, std::string::npos);
    const std::vector<double> art = Numbers(source.substr(shape, source.find('\n', shape) - shape), "bounds");
    ASSERT_EQ(art.size(), 4u);
    const double pivotY = CarValue("Nitro_PivotY");
    const double reach = std::max(std::abs(art[1] + pivotY), std::abs(art[3] + pivotY));
    const double nx = CarValue("Nitro_PosX") + (m.size() == 6 ? m[4] : 0.0);
    const double ny = CarValue("Nitro_PosY") + (m.size() == 6 ? m[5] : 0.0);
    ASSERT_GT(reach, 0.0);
    const Rect nitro{nx - reach, ny - reach, nx + reach, ny + reach};
    SCOPED_TRACE(testing::Message() << "dial " << dial << ", nitro needle " << nitro);

    std::vector<std::string> clear = {"MOV_map", "MOV_RPG", "MOV_wheel", "MOV_LAPTIME", "MOV_BESTLAP", "MOV_LAP",
                                      "MOV_Split_time", "MOV_POSITION", "MOV_TIMEGHOST", "MOV_TIMELIMIT",
                                      "MOV_LAYOUT_2", "TXT_queue1", "TXT_queue2", "TXT_queue3", "TXT_nome_team",
                                      "TXT_bonus", "TXT_queue"};
    for (const auto& named : layout.Named())
        if (named.first.rfind("IMG_gfx", 0) == 0) clear.push_back(named.first);
    for (const std::string& name : clear) {
        if (!layout.Has(name)) continue;
        EXPECT_FALSE(layout.Of(name).Meets(dial)) << name << " " << layout.Of(name) << " covers the dial";
        EXPECT_FALSE(layout.Of(name).Meets(nitro)) << name << " " << layout.Of(name) << " covers the nitro needle";
    }
    const std::vector<std::string> apart = {"MOV_map", "MOV_RPG", "MOV_wheel", "MOV_LAPTIME", "MOV_BESTLAP",
                                            "MOV_LAP", "MOV_Split_time", "MOV_POSITION"};
    for (size_t i = 0; i < apart.size(); ++i)
        for (size_t j = i + 1; j < apart.size(); ++j) {
            if (!layout.Has(apart[i]) || !layout.Has(apart[j])) continue;
            EXPECT_FALSE(layout.Of(apart[i]).Meets(layout.Of(apart[j])))
                << apart[i] << " " << layout.Of(apart[i]) << " meets " << apart[j] << " " << layout.Of(apart[j]);
        }
}

INSTANTIATE_TEST_SUITE_P(Layouts, HeadUpLayoutGeometry,
                         testing::Values(Case{"X2_OverPrint.txt", "rpm_gauge_01.txt"},
                                         Case{"X2_Career.txt", "rpm_gauge_01.txt"},
                                         Case{"X2_vsOpp.txt", "rpm_gauge_01.txt"},
                                         Case{"X2_vsClock.txt", "rpm_gauge_01.txt"},
                                         Case{"X2_OverPrint_CH.txt", "rpm_gauge_01.txt"},
                                         Case{"X2_multiplayer.txt", "rpm_gauge_mp_01.txt"}),
                         [](const testing::TestParamInfo<Case>& info) {
                             const std::string name = info.param.layout;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
