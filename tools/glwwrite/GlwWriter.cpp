/*
 * Turns a glow description into INI text, section by section: the header first, then the groups in
 * order, a spline group followed by its curve. The version string decides which keys a group gets
 * and what some of them mean. A section object formats the values and remembers the first failure,
 * so the writing code runs straight through and checks once at the end. Everything gathers in a
 * local buffer that reaches the caller's string only when every section succeeded.
 */
#include "tools/glwwrite/GlwWriter.h"

#include <strings.h>

#include <cstdlib>

namespace GlwWrite {

namespace {

const char kEnd[] = "\r\n";

// A value the INI reader gives back as written.
bool IsIniValue(const std::string& text) {
    if (text.find_first_of("\r\n") != std::string::npos || text.find('\0') != std::string::npos ||
        text.find("//") != std::string::npos)
        return false;
    // Testing for empty first keeps front() and back() from being called on an empty string; an
    // empty value is accepted.
    return text.empty() || (text.front() != ' ' && text.front() != '\t' && text.back() != ' ' && text.back() != '\t');
}

// One section's lines, or the first reason it cannot be written.
class CSection {
public:
    // Both arguments are held by reference, so the output string and the omit set must outlive the
    // section.
    CSection(std::string& out, const std::set<std::string>& omit) : m_rOut(out), m_rOmit(omit) {}

    void Header(const std::string& name) { m_rOut += "[" + name + "]" + kEnd; }
    // The value is checked before the omit set is consulted, so an unwritable text fails the
    // section even when its key is left out.
    void Text(const std::string& key, const std::string& value) {
        if (!IsIniValue(value)) return Fail("the value of " + key + " cannot be written as INI text");
        Line(key, value);
    }
    void Int(const std::string& key, long long value) { Line(key, std::to_string(value)); }
    void Bool(const std::string& key, bool value) { Line(key, value ? "true" : "false"); }
    void Float(const std::string& key, float value) {
        std::string text;
        if (!CQW_HermiteCurveGraphWriter::FormatFloat(value, text)) return Fail(key + " is not a number");
        Line(key, text);
    }
    // The blank goes in before each number but the first, so this relies on FormatFloat appending
    // to text rather than replacing it.
    void Floats(const std::string& key, std::initializer_list<float> values) {
        std::string text;
        for (float v : values) {
            if (!text.empty()) text += " ";
            if (!CQW_HermiteCurveGraphWriter::FormatFloat(v, text)) return Fail(key + " is not a number");
        }
        Line(key, text);
    }
    void Color(const std::string& key, const SColor& c) {
        Line(key, std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " " +
                      std::to_string(c.a));
    }
    void Vector(const std::string& key, const SVector& v) { Floats(key, {v.x, v.y, v.z}); }
    // Failing doesn't stop the section: later lines are still appended, and only the first reason
    // is kept. Whoever fills a section must look at Error() before using the text.
    void Fail(const std::string& why) {
        if (m_sError.empty()) m_sError = why;
    }
    const std::string& Error() const { return m_sError; }

private:
    // Every key passes through here, which makes this the one place where the omit set applies;
    // section headers bypass it.
    void Line(const std::string& key, const std::string& value) {
        if (m_rOmit.count(key) == 0) m_rOut += key + " = " + value + kEnd;
    }

    std::string& m_rOut;
    const std::set<std::string>& m_rOmit;
    std::string m_sError;
};

// Versions as the reader tells them apart.
bool Before(const std::string& version, float than) { return std::strtof(version.c_str(), nullptr) < than; }

void WriteAnimation(CSection& s, const std::string& version, const SGroup& g) {
    if (g.animation.empty()) return;
    s.Text("AnimationType", g.animation);
    const STiming& t = g.timing;
    // The reader takes the type's name in any case.
    const bool old = std::strtof(version.c_str(), nullptr) == 1.0f;
    // Only version 1.0 has a separate key set for "Step", and it ends here without a mean on time
    // or seed.
    if (old && strcasecmp(g.animation.c_str(), "Step") == 0) {
        s.Float("AnimStep_TOn", t.tOn);
        s.Float("AnimStep_TOff", t.tOff);
        s.Float("AnimStep_TOffOn", t.tOffOn);
        s.Float("AnimStep_TOnOff", t.tOnOff);
        return;
    }
    // In version 1.0 "random" gives "AnimRandom_TOn"; the same type in 1.01, or another type in
    // 1.0, gives "Anim_TOn".
    const std::string prefix = old && strcasecmp(g.animation.c_str(), "Random") == 0 ? "AnimRandom_" : "Anim_";
    s.Float(prefix + "TOn", t.tOn);
    s.Float(prefix + "TOff", t.tOff);
    s.Float(prefix + "TOffOn", t.tOffOn);
    s.Float(prefix + "TOnOff", t.tOnOff);
    s.Float(prefix + "TMeanOn", t.tMeanOn);
    s.Int(prefix + "Seed", t.seed);
}

void WriteGlows(CSection& s, const SGroup& g) {
    // A glowNumber of 0 or more is written as given, even if it disagrees with the list: 5 with
    // two glows writes "GlowNumber = 5" but only the keys ending in 0 and 1.
    s.Int("GlowNumber", g.glowNumber >= 0 ? g.glowNumber : static_cast<long long>(g.glows.size()));
    for (size_t k = 0; k < g.glows.size(); ++k) {
        const SGlow& glow = g.glows[k];
        const std::string i = std::to_string(k);
        s.Int("ID" + i, glow.id);
        s.Float("Width" + i, glow.width);
        s.Float("Height" + i, glow.height);
        s.Float("TimeOffset" + i, glow.timeOffset);
        s.Color("Color" + i, glow.color);
        s.Vector("Position" + i, glow.position);
        s.Vector("Normal" + i, glow.normal);
        s.Vector("Right" + i, glow.right);
    }
    s.Int("AlphaStrength", g.alphaStrength);
    s.Float("ScaleDistance", g.scaleDistance);
    s.Float("CircleWidth1", g.circleWidth1);
    s.Float("CircleHeight1", g.circleHeight1);
    s.Float("ScaleDistance1", g.scaleDistance1);
    s.Int("AlphaStrength1", g.alphaStrength1);
}

bool WriteGroup(const std::string& version, const SGroup& g, size_t index, std::string& out, std::string& error) {
    CSection s(out, g.omit);
    s.Header("Group" + std::to_string(index));
    s.Text("GroupName", g.name);
    s.Text("TextureName", g.texture);
    s.Text("GroupParent", g.parent);
    // "GlowType" changes meaning at 1.03: a 1.02 file holds the orientation under it and has no
    // key for the type, while a 1.03 file holds the type.
    if (Before(version, 1.03f)) {
        s.Int("GlowType", g.orientation);
    } else {
        s.Int("GlowOrientation", g.orientation);
        s.Int("GlowType", g.type);
    }
    s.Int("Flags", g.flags);
    if (Before(version, 1.02f)) s.Bool("ZTest", g.zTest);
    s.Color("Color", g.color);
    s.Float("AlphaScale", g.alphaScale);
    s.Float("AlphaMin", g.alphaMin);
    s.Float("AlphaMinAngle", g.alphaMinAngle);
    s.Float("SizeMin", g.sizeMin);
    s.Float("SizeMinAngle", g.sizeMinAngle);
    WriteAnimation(s, version, g);
    s.Bool("Spline", g.spline);
    if (g.spline) {
        s.Float("SplineDensity", g.splineDensity);
        s.Float("SplineWidth", g.splineWidth);
        s.Float("SplineHeight", g.splineHeight);
        s.Bool("SplineHighlight", g.splineHighlight);
        s.Int("SplineHighlightLength", g.splineHighlightLength);
    }
    // These keys must precede the curve, which opens a section of its own; after it they would no
    // longer belong to the group.
    if (!g.spline || g.glowNumber >= 0 || !g.glows.empty()) WriteGlows(s, g);
    // One check covers all the values above, including those from the animation and glow helpers.
    // The group's lines are already in out by now, so the caller has to discard them on failure.
    if (!s.Error().empty()) {
        error = "group " + std::to_string(index) + ": " + s.Error();
        return false;
    }
    if (!g.spline) return true;
    // The curve's section is named after the group's name before its '@'.
    const std::string section = "Spline_" + g.name.substr(0, g.name.find('@'));
    // A group named "Arch@2" gets the section "Spline_Arch"; without an '@' the whole name is
    // used. The omit set isn't passed on, so it has no effect on the curve's keys.
    if (!CQW_HermiteCurveGraphWriter::WriteIni(g.curve, section.c_str(), out)) {
        error = "group " + std::to_string(index) + ": its curve cannot be written as the section [" + section + "]";
        return false;
    }
    return true;
}

}  // namespace

bool WriteGlw(const SFile& file, std::string& out, std::string& error) {
    // Collects the whole file so that a failure in a late group leaves out untouched.
    std::string text;
    CSection header(text, file.omit);
    header.Header("GlowHeader");
    header.Text("Version", file.version);
    header.Text("LibraryPath", file.libraryPath);
    header.Int("GroupNumber", file.groupNumber >= 0 ? file.groupNumber : static_cast<long long>(file.groups.size()));
    if (!header.Error().empty()) {
        error = header.Error();
        return false;
    }
    // Groups are numbered from 0 in list order, whatever count the header gives, and the first one
    // that fails ends the writing.
    for (size_t i = 0; i < file.groups.size(); ++i) {
        if (!WriteGroup(file.version, file.groups[i], i, text, error)) return false;
    }
    out += text;
    return true;
}

}  // namespace GlwWrite
