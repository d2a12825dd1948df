/*
 * Reads a track source line by line into an STrackSource and stops at the first fault. The small
 * readers in the unnamed namespace each check one kind of word; ParseTrackSource picks them by the
 * line's key and fills a local track. Keys may come in any order, so whatever depends on several
 * of them (required keys, the wet scene, the fit of start line, grid and objects) is checked after
 * the last line. The caller's track is assigned only at the very end, so a failed parse leaves it
 * as it was.
 */
#include "tools/trackgen/TrackSource.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

namespace TrackGen {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The guidance samples are numbered in 16 signed bits by the drivers.
constexpr double kMaxSamples = 32767.0;

// Writes value even when the range test then fails, so a caller must look at the result before
// using it.
bool Number(const std::string& word, double low, double high, double& value) {
    if (word.empty() || word.size() > 32) return false;
    // strtod sets errno on overflow but never clears it, so an old error would refuse a good
    // number.
    errno = 0;
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    // The end pointer must have reached the terminator: "12m" stops at the 'm' and is refused.
    return errno == 0 && end && *end == '\0' && std::isfinite(value) && value >= low && value <= high;
}

// Goes through Number, so "3.0" and "1e1" pass as 3 and 10 while "2.5" fails. The range test comes
// before the cast, which therefore always fits an int.
bool Count(const std::string& word, int low, int high, int& value) {
    double v = 0.0;
    if (!Number(word, low, high, v) || v != std::floor(v)) return false;
    value = static_cast<int>(v);
    return true;
}

// Names go into file names and the map's string table: letters, digits and '_' only.
bool Name(const std::string& word, std::string& value) {
    if (word.empty() || word.size() > 31) return false;
    for (char c : word) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    value = word;
    return true;
}

// A file of the disc as the game names it: letters, digits, '_', '.' and '\' between
// names, short enough for the description's field, never leaving the disc.
bool DiscPath(const std::string& word, std::string& value) {
    if (word.empty() || word.size() > 259 || word.front() == '\\' || word.find("..") != std::string::npos) return false;
    for (char c : word) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '.' || c == '\\';
        if (!ok) return false;
    }
    value = word;
    return true;
}

// Three colour components 0 to 255 (the file's alpha is 255).
bool Colour(const std::vector<std::string>& words, size_t first, SceneSettings::SColor& colour) {
    int c[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        // The size test comes first, so a line that is too short fails instead of reading past its
        // words.
        if (first + i >= words.size() || !Count(words[first + i], 0, 255, c[i])) return false;
    }
    colour = SceneSettings::SColor{c[0], c[1], c[2], 255};
    return true;
}

// The climates of the scene settings.
bool Climate(const std::string& word, std::string& value) {
    for (const char* climate : {"Sun", "Cloud", "Rain", "Wet"}) {
        if (word == climate) {
            value = word;
            return true;
        }
    }
    return false;
}

}  // namespace

double STrackSource::Lap() const { return 2.0 * straight + 2.0 * kPi * radius; }

bool ParseTrackSource(const std::string& text, const std::string& source, STrackSource& track, std::string& error) {
    STrackSource t;
    std::set<std::string> seen;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Captures the line number by reference, so each message carries the line being read. It
    // returns false so that callers can return its result directly.
    auto fail = [&](const std::string& why) {
        error = source + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        const size_t hash = line.find('#');
        // Cuts at the first '#' even inside a word: "width 12#m" reads as 12.
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::vector<std::string> words;
        // Splitting at white space also drops the carriage return of a CRLF line.
        for (std::string w; in >> w;) words.push_back(w);
        if (words.empty()) continue;
        // "rainfog", "rainsun" and "rainambient" set the wet layout's scene as fog, sun
        // and ambient set the dry one's.
        const bool rainScene = words[0] == "rainfog" || words[0] == "rainsun" || words[0] == "rainambient";
        // Dropping four letters turns "rainfog" into "fog", so both scenes share the branches
        // below. Plain "rain" is not in the list above and stays whole.
        const std::string key = rainScene ? words[0].substr(4) : words[0];
        const size_t n = words.size() - 1;
        // A missing word comes back empty, which the readers refuse.
        auto arg = [&](size_t i) { return i <= n ? words[i] : std::string(); };
        const bool repeatable = key == "cone" || key == "box" || key == "aispeed";
        SceneSettings::SSceneSettings& scene = rainScene ? t.rainScene : t.scene;
        // Stores the word as written, not the shortened key, so "fog" and "rainfog" may each
        // appear once.
        if (!repeatable && !seen.insert(words[0]).second) return fail("\"" + words[0] + "\" given twice");
        bool ok = false;
        if (key == "name") ok = n == 1 && Name(arg(1), t.name);
        else if (key == "straight") ok = n == 1 && Number(arg(1), 50.0, 5000.0, t.straight);
        else if (key == "radius") ok = n == 1 && Number(arg(1), 10.0, 1000.0, t.radius);
        else if (key == "width") ok = n == 1 && Number(arg(1), 4.0, 50.0, t.width);
        else if (key == "spacing") ok = n == 1 && Number(arg(1), 0.5, 20.0, t.spacing);
        else if (key == "link") ok = n == 1 && Number(arg(1), 0.0, 100.0, t.link);
        else if (key == "start") ok = n == 1 && Number(arg(1), 0.0, 5000.0, t.start);
        else if (key == "wall") ok = n == 1 && Name(arg(1), t.wall);
        else if (key == "material") ok = n == 1 && Name(arg(1), t.material);
        else if (key == "sounds") ok = n == 1 && DiscPath(arg(1), t.envSoundScript);
        else if (key == "ambience") ok = n == 1 && Count(arg(1), -1, 29, t.ambienceSong);
        else if (key == "checkpoints") ok = n == 1 && Count(arg(1), 1, 12, t.checkPoints);
        else if (key == "cameras") ok = n == 1 && Count(arg(1), 1, 127, t.cameras);
        else if (key == "rain") ok = n == 1 && Count(arg(1), 1, 9, t.rainVariant);
        else if (key == "grid") {
            ok = n == 4 && Count(arg(1), 1, 16, t.gridSlots) && Number(arg(2), 0.0, 100.0, t.gridFirst) &&
                 Number(arg(3), 1.0, 50.0, t.gridRow) && Number(arg(4), 0.0, 25.0, t.gridLateral);
        } else if (key == "climate") {
            std::string climate;
            ok = n == 1 && Climate(arg(1), climate);
            if (ok) scene.climate = climate;
        } else if (key == "fog") {
            double start = 0.0, end = 0.0;
            SceneSettings::SColor colour;
            // Colour takes words 3 to 5. The start must lie strictly before the end, so equal
            // distances are refused.
            ok = n == 5 && Number(arg(1), 0.0, 100000.0, start) && Number(arg(2), 0.0, 100000.0, end) && start < end &&
                 Colour(words, 3, colour);
            if (ok) {
                scene.fogEnable = true;
                scene.fogStart = static_cast<float>(start);
                scene.fogEnd = static_cast<float>(end);
                scene.fogColor = colour;
            }
        } else if (key == "sun") {
            SceneSettings::SColor colour;
            double d[3] = {0.0, 0.0, 0.0};
            // Words 1 to 3 are the colour, 4 to 6 the direction. The sum of squares refuses 0 0 0,
            // which points nowhere; the length is otherwise kept as given.
            ok = n == 6 && Colour(words, 1, colour) && Number(arg(4), -1.0, 1.0, d[0]) &&
                 Number(arg(5), -1.0, 1.0, d[1]) && Number(arg(6), -1.0, 1.0, d[2]) &&
                 d[0] * d[0] + d[1] * d[1] + d[2] * d[2] > 0.0;
            if (ok) {
                const SceneSettings::SDirection direction{static_cast<float>(d[0]), static_cast<float>(d[1]),
                                                          static_cast<float>(d[2])};
                scene.staticSunColor = scene.dynamicSunColor = colour;
                scene.staticSunDirection = scene.dynamicSunDirection = direction;
            }
        } else if (key == "ambient") {
            SceneSettings::SColor colour;
            ok = n == 3 && Colour(words, 1, colour);
            if (ok) scene.staticAmbientColor = scene.dynamicAmbientColor = colour;
        } else if (key == "aispeed") {
            SAISpeed speed;
            ok = n == 2 && Name(arg(1), speed.car) && Number(arg(2), 0.1, 10.0, speed.grip);
            // The key may repeat, so duplicates are looked for by car name here instead of in the
            // seen set.
            for (const SAISpeed& other : t.aiSpeeds) {
                if (ok && other.car == speed.car) return fail("\"aispeed\" given twice for " + speed.car);
            }
            if (ok && t.aiSpeeds.size() >= 16) return fail("more than 16 cars' speed profiles");
            if (ok) t.aiSpeeds.push_back(speed);
        } else if (repeatable) {
            SObject o;
            o.kind = key == "cone" ? SObject::eCone : SObject::eBox;
            // These ranges are only coarse limits; the lap and road width may not be known yet, so
            // the exact test waits until the end.
            ok = n == 2 && Number(arg(1), 0.0, 20000.0, o.distance) && Number(arg(2), -25.0, 25.0, o.lateral);
            if (ok && t.objects.size() >= 100) return fail("more than 100 movable objects");
            if (ok) t.objects.push_back(o);
        } else {
            return fail("unknown key \"" + key + "\"");
        }
        if (!ok) return fail("\"" + words[0] + "\" has a value missing or out of its range");
    }
    for (const char* key : {"name", "straight", "radius", "width", "spacing", "link", "start", "checkpoints",
                            "cameras", "grid"}) {
        if (!seen.count(key)) {
            number = 0;
            return fail(std::string("\"") + key + "\" is missing");
        }
    }
    number = 0;
    // The key "rain" accepts 1 to 9 only, so 0 here means it was not given.
    if (t.rainVariant == 0 && (seen.count("rainfog") || seen.count("rainsun") || seen.count("rainambient")))
        return fail("the wet layout's scene is given without \"rain\"");
    const double lap = t.Lap();
    if (lap / t.spacing > kMaxSamples) return fail("more than 32767 samples");
    // The guidance nodes of the main straight must lie on it, clear of the bends.
    // Each straight is cut by guidance nodes (the start line, the back straight's middle)
    // into pieces that must be long enough for the bends' tangents to stay on the line.
    const double piece = std::fmax(20.0, 0.3 * t.radius);
    if (t.start < piece || t.start > t.straight - piece || 0.5 * t.straight < piece) {
        return fail("the start line lies too near a bend, or the straights are too short for the bends");
    }
    const double half = 0.5 * t.width;
    // Rounds up, so an odd last slot gets its own row: 5 slots make 3 rows.
    const int rows = (t.gridSlots + 1) / 2;
    // Reaches half a row beyond the last one: first row at 10 m, rows 8 m apart and 3 rows give 10
    // + 16 + 4 = 30 m, which must fit before the start line.
    const double gridDepth = t.gridFirst + t.gridRow * (rows - 1) + 0.5 * t.gridRow;
    if (gridDepth > t.start || t.gridLateral > half - 1.0) return fail("the grid leaves the main straight");
    for (const SObject& o : t.objects) {
        // A distance of a full lap would be the start line again, so it must stay below. A road 12
        // m wide allows 5.5 m to either side.
        if (o.distance >= lap || std::fabs(o.lateral) > half - 0.5) return fail("a movable object lies off the road");
    }
    track = t;
    return true;
}

}  // namespace TrackGen
