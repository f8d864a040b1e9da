// TForm1: Find in the catalogue. The dialog searches the whole items table; the match the user
// chooses becomes current through the ordinary links, as a return to a remembered position
// does: the group, then its subgroup, then the item, as far as each is found.
#include "app/TForm1.h"

namespace kalv {

void TForm1::NFindClick() {
    RunHandler([this] {
        PostPendingEdits();
        if (!ShowFindDialog)
            return;
        const std::optional<CataloguePosition> chosen = ShowFindDialog();
        if (!chosen)
            return;
        catalogue.ReturnToPosition(*chosen);
    });
}

bool TForm1::FindInCatalogue(std::string_view query, CatalogueMatches& matches) {
    const bool ok = RunHandler([&] { SearchCatalogue(catalogue, query, matches); });
    if (!ok)
        matches.Clear();
    return ok;
}

}  // namespace kalv
