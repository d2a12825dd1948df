// Writer of a track's scene-settings file (".xge", docs/formats/scene-settings.md): an
// XML document whose "Plugins" / "PLX2Plugin" element holds the scene keys
// ("SceneParams") and the five groups of "EnvParams". Written with TinyXML, which
// escapes the texts.
//
// WriteSceneSettings writes the keys a settings record holds, in the order of the
// format note. SceneSettingsDocument builds any tree (names and texts as given), so
// that the tests and the fuzz seeds can write the files a reader must also cope with:
// lower-case groups, repeated keys and groups, empty keys, second sections.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace SceneSettings {

// Written as four integers: red, green, blue, alpha (the reader keeps the low 8 bits).
struct SColor {
    int red = 0, green = 0, blue = 0, alpha = 0;
};

// Written as three numbers, as given (the reader does not normalise).
struct SDirection {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// A track scene's settings: a key is written only when it has a value.
struct SSceneSettings {
    // "SceneParams"
    std::optional<std::string> sceneName;                                      // "Scene_Name"
    std::optional<std::string> climate;                                        // "Climate_Type": Sun, Cloud, Rain, Wet
    std::optional<bool> waterMirror;                                           // "Water_Mirror"
    std::optional<std::string> skyFilename, skyEnvFilename, dynSpecFilename;  // "Sky_Filename" ...
    // "Camera"
    std::optional<float> nearPlane, farPlane, horizFov, sphereClippingTestBias;
    // "Sky_Settings"
    std::optional<SColor> backgroundColor;
    std::optional<float> skyYOffset, skyYRotation;
    // "Fog_Settings"
    std::optional<bool> fogEnable;
    std::optional<float> fogStart, fogEnd;
    std::optional<SColor> fogColor;
    // "Static_Obj_Settings" and "Dynamic_Obj_Settings"
    std::optional<SColor> staticSunColor, staticAmbientColor, dynamicSunColor, dynamicAmbientColor;
    std::optional<SDirection> staticSunDirection, dynamicSunDirection;
};

// The texts of the values, as the file holds them (numbers in the fewest digits that
// read back as the same float).
std::string NumberText(float value);
std::string SwitchText(bool value);
std::string ColorText(const SColor& color);
std::string DirectionText(const SDirection& direction);

// An XML document built element by element: a root element, then elements opened in the
// one open now. Names and texts are written as given.
class SceneSettingsDocument {
public:
    explicit SceneSettingsDocument(const std::string& root = "Scene");

    // Opens a child element of the open element; Close goes back to its parent (the root
    // stays open).
    SceneSettingsDocument& Open(const std::string& name);
    SceneSettingsDocument& Close();
    // A key element holding text.
    SceneSettingsDocument& Key(const std::string& name, const std::string& text);
    // A key element with no content at all.
    SceneSettingsDocument& EmptyKey(const std::string& name);

    // The document: an XML declaration, then the tree, indented.
    std::string Text() const;

private:
    struct SNode {
        std::string name;
        std::optional<std::string> text;  // a key's text
        std::vector<SNode> children;
    };
    SNode& OpenNode();

    SNode m_Root;
    std::vector<size_t> m_OpenPath;  // child indices from the root to the open element
};

// The file of settings: root "Scene", "Plugins", "PLX2Plugin", then "SceneParams" and
// "EnvParams" with its groups; a group or part with no key set is left out.
std::string WriteSceneSettings(const SSceneSettings& settings);

}  // namespace SceneSettings
