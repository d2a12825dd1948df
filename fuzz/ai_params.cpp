// "DATA\AIParams.xml" of any text: the record keeps its defaults unless the document is
// read, the two probe sizes are never negative (they are stored squared), and the XML
// layer is left in wide-character mode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "GameLib/AI/CQW_NewAI_Parameters.h"
#include "XMLLib/CQW_XmlMng.h"
#include "fuzz/FuzzRamDrive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    FuzzRamDrive::Install(CQW_NewAI_Parameters::kFile, data, size);
    const uint32_t options = CQW_XmlMng::s_oMe.GetOptions();
    CQW_XmlMng::s_oMe.SetOptions(options | CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    CQW_NewAI_Parameters params;
    const bool read = params.LoadAIParsFromXML(CQW_NewAI_Parameters::kFile);
    if (!CQW_AbsXmlMng::s_bUnicode) std::abort();
    if (params.fCollSizeFront < 0.0f || params.fCollSizeLateral < 0.0f) std::abort();
    if (!read && (params.fNitroGripMult != 1.0f || params.fDefenseDistance != 0.0f)) std::abort();
    CQW_XmlMng::s_oMe.SetOptions(options);
    return 0;
}
