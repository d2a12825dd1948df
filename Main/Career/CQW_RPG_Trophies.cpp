/*
 * Fills the trophy table from an XML file: the base class's Load walks the elements and the lambda
 * here turns each into a record.
 */
#include "Main/Career/CQW_RPG_Trophies.h"

#include "Main/Career/CQW_RPG_XmlFile.h"

const char* const CQW_RPG_Trophies::kFile = "DATA\\Trophies.xml";

using X = CQW_RPG_XmlFile;

bool CQW_RPG_Trophies::LoadFromXML(const char* fileName) {
    return Load(fileName, [](CQW_AbsXmlElement* e, CQW_RPG_Trophy& trophy, int id) {
        trophy.iId = id;
        X::CopyText(trophy.szName, sizeof trophy.szName, X::Attribute(e, "Name"));
        X::CopyText(trophy.szTag, sizeof trophy.szTag, X::Tag(e));
    });
}
