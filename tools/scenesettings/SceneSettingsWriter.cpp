/*
 * Turns a settings record into XML text by way of a tree built in memory. WriteSceneSettings
 * decides which groups exist and passes each value to a KeyWriter, which drops unset ones and
 * formats the rest. The SceneSettingsDocument underneath keeps its nodes and a path of child
 * indices to the open element, so every added element lands where that path ends. Text copies the
 * finished tree into TinyXML and prints it; nothing here touches the disk.
 */
#include "tools/scenesettings/SceneSettingsWriter.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace SceneSettings {

// The shortest of "%.6g" to "%.9g" that reads back as the same float.
std::string NumberText(float value) {
    // The longest text nine digits can give, such as "-1.17549435e-38", fits with room to spare.
    char text[32];
    // Nine significant digits bring back any finite float, so a finite value always leaves through
    // the break. 0.1f stops at once as "0.1"; 16777216 fails with six and seven digits
    // (1.67772e+07, 1.677722e+07) and stops at eight as "16777216". A NaN equals nothing, itself
    // included, so it runs through the loop and keeps its last text.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    return text;
}

std::string SwitchText(bool value) { return value ? "true" : "false"; }

// Components are not clamped here: a red of 300 is written as "300".
std::string ColorText(const SColor& c) {
    return std::to_string(c.red) + " " + std::to_string(c.green) + " " + std::to_string(c.blue) + " " +
           std::to_string(c.alpha);
}

std::string DirectionText(const SDirection& d) { return NumberText(d.x) + " " + NumberText(d.y) + " " + NumberText(d.z); }

SceneSettingsDocument::SceneSettingsDocument(const std::string& root) { m_Root.name = root; }

// Walks down from the root by index; an empty path gives the root itself. The path holds indices
// because adding a sibling can move a whole children vector, which would leave stored pointers
// dangling. For the same reason the reference returned is for immediate use and must not be kept
// across later additions.
SceneSettingsDocument::SNode& SceneSettingsDocument::OpenNode() {
    SNode* node = &m_Root;
    for (size_t i : m_OpenPath) node = &node->children[i];
    return *node;
}

SceneSettingsDocument& SceneSettingsDocument::Open(const std::string& name) {
    SNode& parent = OpenNode();
    // The parent reference survives this push, which grows the parent's own children and not the
    // vector the parent lives in.
    parent.children.push_back(SNode{name, std::nullopt, {}});
    // Taken after the push, so the first child of an element gets index 0.
    m_OpenPath.push_back(parent.children.size() - 1);
    return *this;
}

SceneSettingsDocument& SceneSettingsDocument::Close() {
    // One Close too many does nothing, and later elements then go under the root.
    if (!m_OpenPath.empty()) m_OpenPath.pop_back();
    return *this;
}

SceneSettingsDocument& SceneSettingsDocument::Key(const std::string& name, const std::string& text) {
    // The path is left alone, so the next key becomes a sibling of this one. An empty text still
    // counts as a text here, unlike the absent one EmptyKey stores.
    OpenNode().children.push_back(SNode{name, text, {}});
    return *this;
}

SceneSettingsDocument& SceneSettingsDocument::EmptyKey(const std::string& name) {
    OpenNode().children.push_back(SNode{name, std::nullopt, {}});
    return *this;
}

std::string SceneSettingsDocument::Text() const {
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    // A std::function rather than a plain auto lambda, because the body calls itself by name to
    // build the children. Each LinkEndChild hands the new node to its parent, so the document
    // frees the whole tree when it goes out of scope.
    std::function<TiXmlElement*(const SNode&)> build = [&](const SNode& node) {
        TiXmlElement* element = new TiXmlElement(node.name.c_str());
        // Text is linked ahead of the children, so a node holding both would print its text first.
        if (node.text) element->LinkEndChild(new TiXmlText(node.text->c_str()));
        for (const SNode& child : node.children) element->LinkEndChild(build(child));
        return element;
    };
    document.LinkEndChild(build(m_Root));
    TiXmlPrinter printer;
    printer.SetIndent("  ");
    document.Accept(&printer);
    return printer.Str();
}

namespace {

// Writes each key that has a value.
class KeyWriter {
public:
    explicit KeyWriter(SceneSettingsDocument& document) : m_Document(document) {}
    void Text(const char* key, const std::optional<std::string>& v) {
        if (v) m_Document.Key(key, *v);
    }
    void Number(const char* key, const std::optional<float>& v) {
        if (v) m_Document.Key(key, NumberText(*v));
    }
    void Switch(const char* key, const std::optional<bool>& v) {
        // Tests whether a value is present, not what it is: a switch set to false is written as
        // "false", and a number set to 0 as "0".
        if (v) m_Document.Key(key, SwitchText(*v));
    }
    void Color(const char* key, const std::optional<SColor>& v) {
        if (v) m_Document.Key(key, ColorText(*v));
    }
    void Direction(const char* key, const std::optional<SDirection>& v) {
        if (v) m_Document.Key(key, DirectionText(*v));
    }

private:
    // Only borrowed: the document must outlive the writer, as it does in WriteSceneSettings.
    SceneSettingsDocument& m_Document;
};

}  // namespace

std::string WriteSceneSettings(const SSceneSettings& s) {
    SceneSettingsDocument document;
    KeyWriter key(document);
    // These two elements are never closed, and need not be: Text prints the tree from the root,
    // whatever element is open.
    document.Open("Plugins").Open("PLX2Plugin");
    if (s.sceneName || s.climate || s.waterMirror || s.skyFilename || s.skyEnvFilename || s.dynSpecFilename) {
        document.Open("SceneParams");
        key.Text("Scene_Name", s.sceneName);
        key.Text("Climate_Type", s.climate);
        key.Switch("Water_Mirror", s.waterMirror);
        key.Text("Sky_Filename", s.skyFilename);
        key.Text("SkyEnv_Filename", s.skyEnvFilename);
        key.Text("DynSpec_Filename", s.dynSpecFilename);
        document.Close();
    }
    // Each flag says whether its group has at least one key, worked out before anything is opened
    // so that EnvParams appears only around a group. With fogStart = 50 alone, only fog is true
    // and the output holds EnvParams, Fog_Settings and one key, Fog_Start. A new setting must be
    // added to its flag as well as to its block, or it is lost when it is the only one set.
    const bool camera = s.nearPlane || s.farPlane || s.horizFov || s.sphereClippingTestBias;
    const bool sky = s.backgroundColor || s.skyYOffset || s.skyYRotation;
    const bool fog = s.fogEnable || s.fogStart || s.fogEnd || s.fogColor;
    const bool staticObjects = s.staticSunColor || s.staticSunDirection || s.staticAmbientColor;
    const bool dynamicObjects = s.dynamicSunColor || s.dynamicSunDirection || s.dynamicAmbientColor;
    if (camera || sky || fog || staticObjects || dynamicObjects) {
        document.Open("EnvParams");
        if (camera) {
            document.Open("Camera");
            key.Number("Near_Plane", s.nearPlane);
            key.Number("Far_Plane", s.farPlane);
            key.Number("Horiz_FOV", s.horizFov);
            key.Number("SphereClippingTestBias", s.sphereClippingTestBias);
            document.Close();
        }
        if (sky) {
            document.Open("Sky_Settings");
            key.Color("Background_Color", s.backgroundColor);
            key.Number("Sky_Y_Offset", s.skyYOffset);
            key.Number("Sky_Y_Rotation", s.skyYRotation);
            document.Close();
        }
        if (fog) {
            document.Open("Fog_Settings");
            key.Switch("Fog_Enable", s.fogEnable);
            key.Number("Fog_Start", s.fogStart);
            key.Number("Fog_End", s.fogEnd);
            key.Color("Fog_Color", s.fogColor);
            document.Close();
        }
        if (staticObjects) {
            document.Open("Static_Obj_Settings");
            key.Color("Static_Sun_Color", s.staticSunColor);
            key.Direction("Static_Sun_Direction", s.staticSunDirection);
            key.Color("Static_Ambient_Color", s.staticAmbientColor);
            document.Close();
        }
        if (dynamicObjects) {
            document.Open("Dynamic_Obj_Settings");
            key.Color("Dynamic_Sun_Color", s.dynamicSunColor);
            key.Direction("Dynamic_Sun_Direction", s.dynamicSunDirection);
            key.Color("Dynamic_Ambient_Color", s.dynamicAmbientColor);
            document.Close();
        }
        // Balances the Open of EnvParams; each group has closed itself by now, which makes the
        // groups siblings.
        document.Close();
    }
    return document.Text();
}

}  // namespace SceneSettings
