// TForm1: the text-file import (Импорт/Экспорт).
#include "app/TForm1.h"
#include "import/TextImport.h"

namespace kalv {

void TForm1::N26Click() {
    RunHandler([this] { RunTextImport(catalogue, OD1, progress()); });
}

}  // namespace kalv
