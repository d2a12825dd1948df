// A list of child elements; the children are chained through their next-sibling pointers.
#pragma once

class CQW_AbsXmlElement;

class CQW_AbsXmlList {
public:
    virtual ~CQW_AbsXmlList() {}
    virtual void AddElement(CQW_AbsXmlElement* element) = 0;
    virtual int GetElementNr() const = 0;
    virtual CQW_AbsXmlElement* GetRootXmlElement() const = 0;
};
