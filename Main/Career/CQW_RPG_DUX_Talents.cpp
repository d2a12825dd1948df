/*
 * Fills talent records from an XML document: the lambda stores the id, then ReadTalent takes the
 * tag, name and text row from the element and one multiplier from each child named after a skill.
 */
#include "Main/Career/CQW_RPG_DUX_Talents.h"

#include <string>

#include "Main/Career/CQW_RPG_XmlFile.h"

const char* const CQW_RPG_DUX_Talents::kFile = "DATA\\Talents.xml";

namespace {

using X = CQW_RPG_XmlFile;

void ReadTalent(CQW_AbsXmlElement* element, CQW_RPG_Talent& talent) {
    X::CopyText(talent.szTag, sizeof talent.szTag, X::Tag(element));
    X::WideAttribute(element, "Name", talent.wszName, CQW_RPG_Talent::kNameUnits);
    talent.iTextRow = X::AttributeInt(element, "TextRow");
    for (CQW_AbsXmlElement* e = X::FirstChild(element); e; e = X::Next(e)) {
        const std::string tag = X::Tag(e);
        // The position in kSkills is the slot in afSkillMult; skills without a child keep their
        // earlier multiplier.
        const int skill = X::IndexOf(tag, CQW_RPG_Names::kSkills, CQW_RPG_Names::kNSkills);
        if (skill < 0)
            X::TagNotValid(tag);
        else
            talent.afSkillMult[skill] = X::Float(e);
    }
}

}  // namespace

bool CQW_RPG_DUX_Talents::LoadFromXML(const char* fileName) {
    return Load(fileName, [](CQW_AbsXmlElement* e, CQW_RPG_Talent& talent, int id) {
        talent.iId = id;
        ReadTalent(e, talent);
    });
}
