// ztiwrite: writes a text dictionary (".zti") from its text source (docs/formats/zti.md).
//
//   ztiwrite <source.txt> <dictionary.zti>
#include "tools/WriterMain.h"
#include "tools/ztiwrite/ZtiWriter.h"

int main(int argc, char** argv) { return Tools::RunTextWriter(argc, argv, "ztiwrite", "dictionary.zti", &Zti::Write); }
