// vxfwrite: writes a menu movie (".vxf") from its text source (docs/formats/vxf.md).
//
//   vxfwrite <source.txt> <movie.vxf>
#include "tools/WriterMain.h"
#include "tools/vxfwrite/VxfWriter.h"

int main(int argc, char** argv) {
    return Tools::RunTextWriter(argc, argv, "vxfwrite", "movie.vxf", &Vxf::Writer::Write);
}
