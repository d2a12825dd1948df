// The car's damage parameters: "Data\Cars\<folder>\<car>Dmg.xml", else
// "Data\Cars\<folder>\Damage.xml" (docs/formats/car-damage.md).
#include <strings.h>

#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/CQW_SpringModifier.h"
#include "GameLib/Sound/SoundScriptXml.h"
#include "XMLLib/CQW_AbsXmlDoc.h"
#include "XMLLib/CQW_AbsXmlElement.h"

namespace {

// The bumpers' values, which the file gives once for both.
struct SBumperParams {
    // These defaults stand for a key the file leaves out or gives an empty value: without
    // fBumperMass the springs get a mass of 1.
    float fFriction = 0.0f;
    float fMaxElongY = 1.0f;
    float fMass = 1.0f;
    float fStiffness = 1.0f;
    float fDisplacement = 1.0f;
};

}  // namespace

// Returns false with the members and both bumpers untouched when neither file opens. A file that
// opens without a root or a known key still returns true, and the bumpers are set up from the
// defaults.
bool CQW_GraphicsComponent::LoadDamageParam() {
    CQW_AbsXmlDoc* document = nullptr;
    // The first file that opens is the only one read; the two are not merged.
    for (const char* path : {m_szDamageFileAlt, m_szDamageFile}) {
        if (path[0] == '\0') continue;
        document = SoundScriptXml::Open(path);
        if (document) break;
    }
    if (!document) return false;

    SBumperParams bumper;
    struct SKey {
        const char* key;
        float* value;
    };
    // The car's own limits go straight into members, which keep their earlier values when a key is
    // missing. The bumpers' values wait in the local struct until both parts can take them.
    const SKey keys[] = {
        {"fMaxImpulse", &m_fMaxImpulse},
        {"fAccelerationUpBound", &m_fAccelerationUpBound},
        {"fSpeedUpBound", &m_fSpeedUpBound},
        {"fMaxDamage", &m_fMaxDamage},
        {"fBumperFriction", &bumper.fFriction},
        {"fBumperMaxElongY", &bumper.fMaxElongY},
        {"fBumperMaxElongZ", &m_fBumperMaxElongZ},
        {"fBumperMass", &bumper.fMass},
        {"fBumperStiffness", &bumper.fStiffness},
        {"fBumperDisplacement", &bumper.fDisplacement},
        {"fBrokenLimit", &m_fBrokenLimit},
        {"fDisplaceLimit", &m_fDisplaceLimit},
    };
    CQW_AbsXmlElement* root = document->m_poRoot;
    for (CQW_AbsXmlElement* e = root ? root->GetFirstChild() : nullptr; e; e = e->m_poNextSibling) {
        const std::string tag = SoundScriptXml::Tag(e);
        for (const SKey& k : keys) {
            // Case does not matter in a tag. The break ends only the search for this element's
            // key, so a tag given twice takes its later value.
            if (strcasecmp(tag.c_str(), k.key) != 0) continue;
            const std::string value = SoundScriptXml::Attribute(e, "value");
            if (!value.empty()) *k.value = SoundScriptXml::ToFloat(value);
            break;
        }
    }
    // The values are plain floats by now, so nothing below needs the document.
    SoundScriptXml::Close(document);

    for (int i : {eQW_FrontBumper, eQW_RearBumper}) {
        CQW_DamageableObj& part = m_aoParts[i];
        part.SetDisplaceDir(NOX::GVector3(0.0f, 0.0f, 1.0f));
        part.SetBumperDisplacement(bumper.fDisplacement);
        // A mass of 0 or below would divide the spring's step by it: it takes 1.
        part.MakeSpringModifier().SetParameters(bumper.fMass, bumper.fStiffness, bumper.fFriction, bumper.fMaxElongY);
    }
    return true;
}
