// TForm1: the catalogue's menu commands (Добавить, Список).
#include "app/TForm1.h"
#include "catalogue/EditMode.h"
#include "catalogue/Maintenance.h"

namespace kalv {

// The add commands answer with the grid to focus. kNone leaves ActiveGrid as it was, and so does
// an error, which ends the body before the assignment.
void TForm1::N4Click() {
    RunHandler([this] {
        const CatalogueGrid focus = AddGroup(catalogue);
        if (focus != CatalogueGrid::kNone) ActiveGrid = focus;
    });
}

void TForm1::N5Click() {
    RunHandler([this] {
        const CatalogueGrid focus = AddSubgroup(catalogue);
        if (focus != CatalogueGrid::kNone) ActiveGrid = focus;
    });
}

void TForm1::N12Click() {
    RunHandler([this] {
        const CatalogueGrid focus = AddItemCopy(catalogue);
        if (focus != CatalogueGrid::kNone) ActiveGrid = focus;
    });
}

// N8 and N9 are set as opposites, so one of them is ticked after each call.
void TForm1::ShowEditMode(bool on) {
    N8.Checked = on;
    N9.Checked = !on;
    Label1.Color = on ? Colour::kRed : Colour::kYellow;
    Label1.FontColor = on ? Colour::kWhite : Colour::kBlack;
}

// The ticks and colours are not set here: they follow the mode that SwitchEditMode passes to the
// callback.
void TForm1::N8Click() {
    RunHandler([this] { SwitchEditMode(catalogue, true, [this](bool on) { ShowEditMode(on); }); });
}

void TForm1::N9Click() {
    RunHandler([this] { SwitchEditMode(catalogue, false, [this](bool on) { ShowEditMode(on); }); });
}

// progress() may be null, in which case no progress is shown.
void TForm1::N13Click() {
    RunHandler([this] { PackCatalogue(catalogue, progress()); });
}

}  // namespace kalv
