// Indexed camera elements of the race camera files: <CAMERA index="n">.
#pragma once

class CQW_AbsXmlDoc;
class CQW_AbsXmlElement;

class CQW_XmlUtility {
public:
    // Creates a CAMERA element whose attribute index is the number and makes it the
    // parent's last child; null when it cannot be created or attached.
    static CQW_AbsXmlElement* AddCameraName(int index, CQW_AbsXmlDoc* doc, CQW_AbsXmlElement* parent);
    // The parent's child at index (null when out of range); its attribute index is read
    // into number, which stays unchanged when the attribute holds no number.
    static CQW_AbsXmlElement* GetCameraName(int index, int& number, CQW_AbsXmlElement* parent);
};
