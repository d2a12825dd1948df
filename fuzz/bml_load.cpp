// The XML binary cache loader (".bml") on arbitrary bytes. The image is loaded from a
// buffer of exactly its size (the caller-owned-buffer option), so any read past its end
// is caught, and every element that was built is read through its accessors in both
// character modes; an image that loads whole must be written out exactly as it came in.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "XMLLib/CQW_XmlDoc.h"
#include "XMLLib/CQW_XmlElement.h"
#include "XMLLib/CQW_XmlMng.h"

namespace {

void Walk(CQW_AbsXmlElement* e, int depth) {
    if (!e || depth > 2000) return;
    e->GetTagName(nullptr, 0);
    e->GetText(nullptr, 0);
    e->GetComment(nullptr, 0);
    QWchar dst[8];
    e->GetAttribute(u"name", dst, sizeof(dst));
    e->GetAttribute(u"", nullptr, 0);
    e->GetInt(0, nullptr);
    e->GetFloat(0, nullptr);
    e->GetBool(false, nullptr);
    unsigned colour;
    e->GetColor(colour);
    e->GetString(nullptr, dst, 8);
    for (CQW_AbsXmlElement* c = e->GetFirstChild(); c; c = c->m_poNextSibling) Walk(c, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const uint32_t savedOptions = CQW_XmlMng::s_oMe.GetOptions();
    const bool savedMode = CQW_AbsXmlMng::s_bUnicode;
    CQW_XmlMng::s_oMe.SetOptions(savedOptions | CQW_AbsXmlMng::OPTION_CALLER_OWNS_CACHE);

    std::unique_ptr<uint8_t[]> exact(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(exact.get(), data, size);
    CQW_XmlDoc* doc = static_cast<CQW_XmlDoc*>(CQW_XmlMng::s_oMe.OpenRead("Data\\Fuzz.xml"));
    doc->SetBinaryDataBuffer(exact.get(), uint32_t(size));
    const bool whole = doc->LoadBinaryDataFromMemory(exact.get(), uint32_t(size));
    for (bool wide : {true, false}) {
        CQW_AbsXmlMng::s_bUnicode = wide;
        Walk(doc->m_poRoot, 0);
    }
    CQW_AbsXmlMng::s_bUnicode = savedMode;
    // The strings that the walk turned to host order are turned back in the image written
    // out: a whole image comes out as it went in.
    std::vector<uint8_t> written;
    if (whole && (!doc->GetBinaryFileImage(written) || written.size() != size ||
                  std::memcmp(written.data(), data, size) != 0))
        __builtin_trap();
    // Whatever loaded can be cached again.
    CQW_XmlMng::s_oMe.SetOptions(savedOptions & ~uint32_t(CQW_AbsXmlMng::OPTION_CALLER_OWNS_CACHE));
    doc->PrecomputeBinaryData(false, nullptr, 0);
    CQW_XmlMng::s_oMe.Close(doc);
    CQW_XmlMng::s_oMe.SetOptions(savedOptions);
    return 0;
}
