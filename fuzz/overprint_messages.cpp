// "data\OverprintMessageProperties.xml" of any text: every kind keeps a record (the
// defaults stand unless the document is read), and the XML layer is left in the
// character mode it was in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Main/Overlay/Widgets/CQW_OverprintMessageProperties.h"
#include "XMLLib/CQW_XmlMng.h"
#include "fuzz/FuzzRamDrive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    FuzzRamDrive::Install(OverprintMessages::kFile, data, size);
    const uint32_t options = CQW_XmlMng::s_oMe.GetOptions();
    CQW_XmlMng::s_oMe.SetOptions(options | CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    const bool wide = CQW_AbsXmlMng::s_bUnicode;
    SQW_OverprintMessageProperties records[OverprintMessages::kKinds];
    const bool read = OverprintMessages::ReadProperties(OverprintMessages::kFile, records);
    if (CQW_AbsXmlMng::s_bUnicode != wide) std::abort();
    if (!read)
        for (const SQW_OverprintMessageProperties& r : records)
            if (r.fDesiredTime != 3.0f || r.fLifeTime != 15.0f || r.iPriority != 2 || !r.bAccumulation) std::abort();
    CQW_XmlMng::s_oMe.SetOptions(options);
    return 0;
}
