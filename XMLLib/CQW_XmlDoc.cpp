#include "XMLLib/CQW_XmlDoc.h"

#include <cstring>
#include <string>

#include <libxml/parser.h>

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "IOLib/CEnFile.h"
#include "Platform/Host/ByteOrder.h"
#include "XMLLib/CQW_XmlChunkUtil.h"
#include "XMLLib/CQW_XmlElement.h"
#include "XMLLib/CQW_XmlMng.h"
#include "XMLLib/CQW_XmlTextConv.h"

namespace {

const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

bool IsAligned4(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 3) == 0; }

// Cache buffers are aligned blocks of the engine allocator.
uint8_t* AllocCacheBuffer(uint32_t size) {
    return static_cast<uint8_t*>(NOX::IAllocator::Instance()->MemAlign(size, 32, "", 0, "", NOX::eAllocType_Aligned));
}
void FreeCacheBuffer(void* p) {
    if (p) NOX::IAllocator::Instance()->MemAlignFree(p, "", 0, "", NOX::eAllocType_Aligned);
}

}  // namespace

CQW_XmlDoc::~CQW_XmlDoc() {
    if (m_pWrappedDoc) {
        FreeDetachedNodes();
        xmlFreeDoc(m_pWrappedDoc);
        m_pWrappedDoc = nullptr;
    }
    // The elements go with the pool: they need not forget their records first.
    if (m_bOwnsCache) FreeCacheBuffer(m_pCacheBuffer);
    m_pCacheBuffer = nullptr;
    m_uCacheSize = m_uCacheCapacity = 0;
    m_bOwnsCache = false;
    m_oPrealloc.Destroy();
    m_poRoot = nullptr;
}

// Nodes created for writing but never appended belong to no tree, so xmlFreeDoc would
// not free them. They go first, while their document (and its dictionary) still exists;
// nodes below a detached node go with it.
void CQW_XmlDoc::FreeDetachedNodes() {
    std::vector<xmlNodePtr> detached;
    for (CQW_XmlElement* e = m_oPrealloc.GetFirst(); e; e = e->m_poPoolNext) {
        if (e->m_pNode && !e->m_pNode->parent) detached.push_back(e->m_pNode);
        if (e == m_oPrealloc.GetLast()) break;
    }
    for (xmlNodePtr n : detached) xmlFreeNode(n);
}

// ---- elements --------------------------------------------------------------------------

CQW_AbsXmlElement* CQW_XmlDoc::newXmlElement(xmlNodePtr node, bool flag) {
    if (!m_oPrealloc.GetNextFree() && !m_oPrealloc.AddBlock(CQW_XmlElemPrealloc::kGrowBlock)) return nullptr;
    CQW_XmlElement* e = m_oPrealloc.Take();
    if (e) e->Initialize(node, this, flag);
    return e;
}

void CQW_XmlDoc::SetWrappedDoc(xmlDocPtr doc) {
    CQW_AbsXmlDoc::SetWrappedDoc(doc);
    if (!doc) return;
    for (xmlNodePtr n = doc->children; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE) {
            m_poRoot = newXmlElement(n, true);
            break;
        }
    }
}

CQW_AbsXmlElement* CQW_XmlDoc::CreateElement(const QWchar* name) {
    if (!m_pWrappedDoc || !name) return nullptr;
    const std::string utf8 = CQW_XmlTextConv::CallerToUtf8(name, CQW_AbsXmlMng::s_bUnicode);
    if (xmlValidateName(X(utf8), 0) != 0) return nullptr;
    xmlNodePtr node = xmlNewDocNode(m_pWrappedDoc, nullptr, X(utf8), nullptr);
    if (!node) return nullptr;
    CQW_AbsXmlElement* e = newXmlElement(node, true);
    if (!e) xmlFreeNode(node);
    return e;
}

CQW_AbsXmlElement* CQW_XmlDoc::CreateText(const QWchar* text, bool quoted) {
    if (!m_pWrappedDoc) return nullptr;
    std::string utf8 = CQW_XmlTextConv::CallerToUtf8(text, CQW_AbsXmlMng::s_bUnicode);
    if (quoted) utf8 = "\"" + utf8 + "\"";
    xmlNodePtr node = xmlNewDocText(m_pWrappedDoc, X(utf8));
    if (!node) return nullptr;
    CQW_AbsXmlElement* e = newXmlElement(node, true);
    if (!e) xmlFreeNode(node);
    return e;
}

CQW_AbsXmlElement* CQW_XmlDoc::CreateComment(const QWchar* text) {
    if (!m_pWrappedDoc) return nullptr;
    const std::string utf8 = CQW_XmlTextConv::CallerToUtf8(text, CQW_AbsXmlMng::s_bUnicode);
    // Text that would end the comment early (or make it invalid) is refused.
    if (utf8.find("--") != std::string::npos || (!utf8.empty() && utf8.back() == '-')) return nullptr;
    xmlNodePtr node = xmlNewDocComment(m_pWrappedDoc, X(utf8));
    if (!node) return nullptr;
    CQW_AbsXmlElement* e = newXmlElement(node, true);
    if (!e) xmlFreeNode(node);
    return e;
}

// ---- binary cache: buffers -------------------------------------------------------------

bool CQW_XmlDoc::CallerOwnsCache() const {
    return (CQW_XmlMng::s_oMe.GetOptions() & CQW_AbsXmlMng::OPTION_CALLER_OWNS_CACHE) != 0;
}

void CQW_XmlDoc::ReleaseBinaryData() {
    if (m_poRoot) static_cast<CQW_XmlElement*>(m_poRoot)->RecResetBinaryData();
    if (m_bOwnsCache) {
        FreeCacheBuffer(m_pCacheBuffer);
        m_pCacheBuffer = nullptr;
        m_uCacheCapacity = 0;
    }
    m_bOwnsCache = false;
    m_bCacheWide32 = false;
    m_bCacheWhole = false;
    m_uCacheSize = 0;
}

bool CQW_XmlDoc::SetBinaryDataBuffer(void* buffer, uint32_t capacity) {
    if (!buffer || !IsAligned4(buffer)) return false;
    ReleaseBinaryData();
    m_pCacheBuffer = static_cast<uint8_t*>(buffer);
    m_uCacheCapacity = capacity;
    return true;
}

bool CQW_XmlDoc::PrepareBuffer(uint32_t size) {
    if (CallerOwnsCache()) {
        if (m_bOwnsCache || !m_pCacheBuffer || m_uCacheCapacity < size) return false;
        m_uCacheSize = 0;
        return true;
    }
    ReleaseBinaryData();
    m_pCacheBuffer = AllocCacheBuffer(size);
    if (!m_pCacheBuffer) return false;
    m_uCacheCapacity = size;
    m_bOwnsCache = true;
    return true;
}

bool CQW_XmlDoc::GetDefaultBinaryName(char* out, size_t size) const {
    const size_t len = std::strlen(m_szFileName);
    if (!out || len <= 3 || size < len + 1) return false;
    std::memcpy(out, m_szFileName, len - 3);
    std::memcpy(out + len - 3, "bml", 4);
    return true;
}

// ---- binary cache: writing -------------------------------------------------------------

bool CQW_XmlDoc::PrecomputeBinaryData(bool wide32, void* buffer, uint32_t size) {
    CQW_XmlElement* root = static_cast<CQW_XmlElement*>(m_poRoot);
    uint32_t rootSize = 0;
    if (root && root->PrecomputeBinaryData(nullptr, 0, &rootSize, wide32) <= 0) return false;
    const uint64_t needed = uint64_t(CQW_XmlChunkUtil::kFileHeaderSize) + rootSize;
    if (needed > 0xFFFFFFFFu) return false;

    uint8_t* out;
    uint32_t capacity;
    const bool callerOwned = CallerOwnsCache();
    if (callerOwned) {
        if (!buffer || !IsAligned4(buffer) || size < needed) return false;
        out = static_cast<uint8_t*>(buffer);
        // The records being rewritten must not lie in the buffer being written.
        const uint8_t* cacheEnd = m_pCacheBuffer + m_uCacheCapacity;
        if (root && root->GetRecord() && out < cacheEnd && out + size > m_pCacheBuffer) return false;
        capacity = size;
    } else {
        capacity = uint32_t(needed);
        if (buffer && size > capacity) capacity = size;
        out = AllocCacheBuffer(capacity);
        if (!out) return false;
    }

    Host::StoreBE32(out + 0, 0);
    Host::StoreBE32(out + 4, CQW_XmlChunkUtil::kRootOffset);
    Host::StoreBE32(out + 8, 0);
    int records = 0;
    uint32_t written = 0;
    if (root) {
        records = root->PrecomputeBinaryData(out + CQW_XmlChunkUtil::kFileHeaderSize,
                                             capacity - CQW_XmlChunkUtil::kFileHeaderSize, &written, wide32);
        if (records <= 0) {
            root->RecResetBinaryData();
            if (!callerOwned) FreeCacheBuffer(out);
            return false;
        }
        Host::StoreBE32(out + 8, uint32_t(records));
    }

    // Every element now answers from the new image (or, after a 32-bit one, from its node).
    if (m_bOwnsCache && m_pCacheBuffer != out) FreeCacheBuffer(m_pCacheBuffer);
    m_pCacheBuffer = out;
    m_uCacheCapacity = capacity;
    m_uCacheSize = CQW_XmlChunkUtil::kFileHeaderSize + written;
    m_bOwnsCache = !callerOwned;
    m_bCacheWide32 = wide32;
    m_bCacheWhole = true;
    return true;
}

bool CQW_XmlDoc::GetBinaryFileImage(std::vector<uint8_t>& out) const {
    out.clear();
    if (!m_pCacheBuffer || m_uCacheSize < CQW_XmlChunkUtil::kFileHeaderSize || !m_bCacheWhole) return false;
    out.assign(m_pCacheBuffer, m_pCacheBuffer + m_uCacheSize);
    // The records whose strings were turned to host order for their elements are turned
    // back in the copy. Every element of the pool is looked at (no walk of a tree that
    // could be deep); only elements of the tree have records, each its own.
    for (const CQW_XmlElement* e = m_oPrealloc.GetFirst(); e; e = e->m_poPoolNext) {
        if (!e->IsRecordTurned()) continue;
        const uintptr_t record = reinterpret_cast<uintptr_t>(e->GetRecord());
        const uintptr_t image = reinterpret_cast<uintptr_t>(m_pCacheBuffer);
        if (record < image || record - image >= m_uCacheSize) continue;
        CQW_XmlChunkUtil::TurnRecordStrings(out.data() + (record - image));
    }
    return true;
}

void CQW_XmlDoc::ResetBinaryData() {
    if (m_poRoot) static_cast<CQW_XmlElement*>(m_poRoot)->RecResetBinaryData();
}

// ---- binary cache: loading -------------------------------------------------------------

bool CQW_XmlDoc::LoadBinaryDataFromMemory(const void* data, uint32_t size) {
    if (m_poRoot || !data) return false;
    if (!PrepareBuffer(size)) return false;
    // The caller's own buffer may already hold the image.
    if (data != m_pCacheBuffer) std::memmove(m_pCacheBuffer, data, size);
    m_uCacheSize = size;
    return BuildTreeFromBinaryData();
}

bool CQW_XmlDoc::BuildTreeFromBinaryData() {
    uint8_t* image = m_pCacheBuffer;
    const uint32_t size = m_uCacheSize;
    const uint32_t minSize = CQW_XmlChunkUtil::kFileHeaderSize + CQW_XmlChunkHeader::kSize;
    bool ok = image && size >= minSize && Host::LoadBE32(image + 4) == CQW_XmlChunkUtil::kRootOffset;
    // No image holds more records than it has room for headers.
    const uint32_t declared = ok ? Host::LoadBE32(image + 8) : 0;
    ok = ok && declared >= 1 && declared <= (size - CQW_XmlChunkUtil::kFileHeaderSize) / CQW_XmlChunkHeader::kSize;

    uint8_t* rootRecord = image + CQW_XmlChunkUtil::kRootOffset;
    CQW_XmlChunkUtil::SRecord rootLayout;
    ok = ok && CQW_XmlChunkUtil::CheckRecord(rootRecord, size - CQW_XmlChunkUtil::kRootOffset, rootLayout);
    // One block for every record. Normally the pool has no free element left, and the
    // block is made and handed out in order as the tree is built, its first element the
    // root, as newXmlElement would; otherwise the block joins the pool and the tree takes
    // from it.
    CQW_XmlElement* block = ok ? m_oPrealloc.AddBlockToHandOut(declared) : nullptr;
    CQW_XmlElement* root = nullptr;
    if (block) {
        root = CQW_XmlElemPrealloc::MakeInBlock(block, declared, 0);
        root->Initialize(nullptr, this, false);
    } else if (ok && m_oPrealloc.GetNextFree() && m_oPrealloc.AddBlock(declared)) {
        root = static_cast<CQW_XmlElement*>(newXmlElement(nullptr, false));
    }
    if (!root) {
        NOX::CLog::OnConsole("XML cache of %s: not a usable image\n", m_szFileName);
        ReleaseBinaryData();
        return false;
    }
    m_poRoot = root;
    root->SetRecord(rootRecord);
    uint32_t made = 1;
    bool whole = block ? root->GenerateTreeFromBlock(rootLayout, declared, made)
                       : root->RecGenerateXmlSubTree(rootLayout, declared - 1, made);
    whole = whole && made == declared && CQW_XmlChunkUtil::kRootOffset + rootLayout.size == size;
    if (!whole)
        NOX::CLog::OnConsole("XML cache of %s: damaged, %u of %u records loaded\n", m_szFileName, made, declared);
    m_bCacheWhole = whole;
    return whole;
}

bool CQW_XmlDoc::LoadBinaryData(const char* name) {
    if (m_poRoot) return false;
    char defaultName[kFileNameSize];
    if (!name) {
        if (!GetDefaultBinaryName(defaultName, sizeof(defaultName))) return false;
        name = defaultName;
    }
    CEnFile* file = CreateEnFileInstance();
    if (!file) return false;
    if (!file->Open(name, "rb", CEnFile::eAP_Default, false)) {
        file->Release();
        return false;
    }
    const int size = file->GetSize();
    // The whole file or nothing: a short read is a failed load.
    bool ok = size > 0 && PrepareBuffer(uint32_t(size)) && file->Read(m_pCacheBuffer, size, 1) == 1;
    file->Close();
    file->Release();
    if (!ok) {
        NOX::CLog::OnConsole("XML cache %s: could not be read whole\n", name);
        ReleaseBinaryData();
        return false;
    }
    m_uCacheSize = uint32_t(size);
    return BuildTreeFromBinaryData();
}

bool CQW_XmlDoc::SaveBinaryData(const char* name) {
    if (!m_pCacheBuffer || m_uCacheSize <= CQW_XmlChunkUtil::kFileHeaderSize) return false;
    char defaultName[kFileNameSize];
    if (!name) {
        if (!GetDefaultBinaryName(defaultName, sizeof(defaultName))) return false;
        name = defaultName;
    }
    std::vector<uint8_t> image;
    if (!GetBinaryFileImage(image)) return false;
    CEnFile* file = CreateEnFileInstance();
    if (!file) return false;
    bool ok = file->Open(name, "wb", CEnFile::eAP_Default, false) &&
              file->Write(image.data(), int(image.size()), 1) == 1;
    file->Close();
    file->Release();
    return ok;
}
