// One XML document, opened by file name for reading or for writing. It owns its libxml2
// document, its binary cache buffer and its element pool; every element pointer it hands
// out stays valid until the manager closes it.
#pragma once
#include <cstdint>

#include <libxml/tree.h>

#include "XMLLib/CQW_XmlElemPrealloc.h"
#include "GenericLib/QWChar.h"

class CQW_AbsXmlElement;

class CQW_AbsXmlDoc {
public:
    enum EOpenMode { OM_NONE = 0, OM_READ = 1, OM_WRITE = 2 };
    // File names are kept in 260 bytes: at most 259 characters.
    static const int kFileNameSize = 260;

    CQW_AbsXmlDoc() {}
    virtual ~CQW_AbsXmlDoc() {}
    CQW_AbsXmlDoc(const CQW_AbsXmlDoc&) = delete;
    CQW_AbsXmlDoc& operator=(const CQW_AbsXmlDoc&) = delete;

    virtual CQW_AbsXmlElement* CreateElement(const QWchar* name) = 0;
    virtual CQW_AbsXmlElement* CreateText(const QWchar* text, bool quoted) = 0;
    virtual CQW_AbsXmlElement* CreateComment(const QWchar* text) = 0;
    virtual void SetOpenMode(EOpenMode mode) { m_eOpenMode = mode; }
    virtual void SetWrappedDoc(xmlDocPtr doc) { m_pWrappedDoc = doc; }
    // Builds the binary image of the tree (see CQW_XmlDoc). False when it cannot.
    virtual bool PrecomputeBinaryData(bool wide32, void* buffer, uint32_t size) = 0;
    // Writes the image under name (null: the default cache name). True when written whole.
    virtual bool SaveBinaryData(const char* name) = 0;
    // Loads the tree from the cache file name (null: the default cache name).
    virtual bool LoadBinaryData(const char* name) = 0;
    virtual CQW_AbsXmlElement* newXmlElement(xmlNodePtr node, bool flag) = 0;
    virtual CQW_XmlElemPrealloc* GetXmlElemPrealloc() = 0;
    virtual void ResetBinaryData() = 0;

    EOpenMode GetOpenMode() const { return m_eOpenMode; }
    const char* GetFileName() const { return m_szFileName; }
    // Copies the name; a null name or one of 260 characters or more is refused.
    bool SetFileName(const char* name);
    xmlDocPtr GetWrappedDoc() const { return m_pWrappedDoc; }
    const uint8_t* GetBinaryData() const { return m_pCacheBuffer; }
    uint32_t GetBinaryDataSize() const { return m_uCacheSize; }

    // The root element; callers start walking the tree here.
    CQW_AbsXmlElement* m_poRoot = nullptr;

protected:
    EOpenMode m_eOpenMode = OM_NONE;
    char m_szFileName[kFileNameSize] = {};
    xmlDocPtr m_pWrappedDoc = nullptr;
    uint8_t* m_pCacheBuffer = nullptr;
    uint32_t m_uCacheSize = 0;
    CQW_XmlElemPrealloc m_oPrealloc;
};
