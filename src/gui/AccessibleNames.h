// The names and descriptions that screen readers give the window's controls, set in one place
// once the window is built: the grids by their captions, the navigator buttons by their action
// (not their glyphs), the edits, spin boxes and colour lists by their labels, and each control
// of a style column with its column's caption. A control's hint serves as its description. A
// control that already has an accessible name, or reads well by its own caption (a check box, a
// radio button, a push button), is left as it is, apart from the style columns' repeated
// captions, which get their column.
#pragma once

class QWidget;

namespace kalv::gui {

void SetAccessibleNames(QWidget* window);

}  // namespace kalv::gui
