// How a widget runs form code: every action that reaches a table or a handler goes through the
// form's handler guard (an error becomes the standard error box), and the view refreshes from
// the form afterwards. Run answers true when the action ended without an error.
#pragma once

#include <functional>

namespace kalv::gui {

using GuardedRunner = std::function<bool(const std::function<void()>&)>;

}  // namespace kalv::gui
