// TForm1: the check of the catalogue's texts for HTML markup. The classic document form writes
// catalogue texts unchanged, so a text that holds markup acts as markup in its documents; the
// check lists them so that they can be mended. The chosen text becomes current as a found item
// does: its group, then its subgroup, then its item, as far as each is found.
#include "app/TForm1.h"

namespace kalv {

void TForm1::NMarkupClick() {
    RunHandler([this] {
        PostPendingEdits();
        const std::vector<MarkedText> found = FindMarkedTexts(catalogue);
        if (found.empty()) {
            dialogs().Message(MessageKind::Information, "HTML-разметка в текстах каталога не найдена."_w);
            return;
        }
        if (!ShowMarkupList)
            return;
        const std::optional<CataloguePosition> chosen = ShowMarkupList(found);
        if (chosen)
            catalogue.ReturnToPosition(*chosen);
    });
}

}  // namespace kalv
