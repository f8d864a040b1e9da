// The form's colours as Qt colours.
#pragma once

#include <QColor>

#include "app/TForm1.h"

namespace kalv::gui {

// A value that matches no case falls through the switch and comes out black; a colour added to the
// form needs its own case.
inline QColor QtColour(Colour colour) {
    switch (colour) {
        case Colour::kBlack: return QColor(0, 0, 0);
        case Colour::kWhite: return QColor(0xFF, 0xFF, 0xFF);
        case Colour::kYellow: return QColor(0xFF, 0xFF, 0x00);
        case Colour::kRed: return QColor(0xFF, 0x00, 0x00);
    }
    return QColor(0, 0, 0);
}

}  // namespace kalv::gui
