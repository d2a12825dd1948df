// The document of the libxml2-based XML layer: element creation for writing, the
// element pool, and the binary cache (".bml") that every document the game reads is
// loaded from.
#pragma once
#include <cstddef>
#include <vector>

#include "XMLLib/CQW_AbsXmlDoc.h"

class CQW_XmlDoc : public CQW_AbsXmlDoc {
public:
    CQW_XmlDoc() {}
    ~CQW_XmlDoc() override;

    // New nodes for a document being written; null without a libxml2 document, for a
    // name that is not a valid XML name, or for comment text that would not stay a
    // comment ("--" inside, "-" at the end). In 8-bit mode the texts are Latin-1.
    CQW_AbsXmlElement* CreateElement(const QWchar* name) override;
    CQW_AbsXmlElement* CreateText(const QWchar* text, bool quoted) override;
    CQW_AbsXmlElement* CreateComment(const QWchar* text) override;
    // Stores the libxml2 document and makes the root element for its first element node.
    void SetWrappedDoc(xmlDocPtr doc) override;
    // Builds the image of the tree in the cache buffer: the caller's buffer of size bytes
    // with option bit 3, otherwise a buffer of its own (at least size bytes when given).
    // An image that does not fit the caller's buffer, or a tree nested deeper than the
    // cache allows, is refused. With 16-bit characters the elements answer from their
    // records afterwards; a 32-bit image is only for writing out.
    bool PrecomputeBinaryData(bool wide32, void* buffer, uint32_t size) override;
    bool SaveBinaryData(const char* name) override;
    // False when the file is missing, cannot be read whole, or is damaged. A damaged
    // image keeps the portion of the tree whose records passed their checks.
    bool LoadBinaryData(const char* name) override;
    CQW_AbsXmlElement* newXmlElement(xmlNodePtr node, bool flag) override;
    CQW_XmlElemPrealloc* GetXmlElemPrealloc() override { return &m_oPrealloc; }
    void ResetBinaryData() override;

    // Loads the tree from a cache image in memory, as LoadBinaryData does from a file.
    bool LoadBinaryDataFromMemory(const void* data, uint32_t size);
    // With option bit 3, the caller's buffer (4-byte aligned) that the cache is built or
    // loaded in; it stays the caller's. An image loaded there is read in place, and the
    // records whose strings are read are turned to host order in it.
    bool SetBinaryDataBuffer(void* buffer, uint32_t capacity);
    // The default cache name: the file name with its last three characters replaced by
    // "bml". False when the name is three characters or shorter, or out is too small.
    bool GetDefaultBinaryName(char* out, size_t size) const;
    // The current image in file byte order; false for an image that was loaded damaged.
    bool GetBinaryFileImage(std::vector<uint8_t>& out) const;

private:
    bool CallerOwnsCache() const;
    // Takes a buffer for size bytes (the caller's, or a new one of its own).
    bool PrepareBuffer(uint32_t size);
    void ReleaseBinaryData();
    // Builds the tree from the image of m_uCacheSize bytes in the cache buffer, checking
    // every record as it goes.
    bool BuildTreeFromBinaryData();
    void FreeDetachedNodes();

    bool m_bOwnsCache = false;
    bool m_bCacheWide32 = false;
    bool m_bCacheWhole = false;  // the image was built here or loaded without damage
    uint32_t m_uCacheCapacity = 0;
};
