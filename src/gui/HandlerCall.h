// Calls a handler of the form when the form has it. KALV_HANDLER(N17Click) is a callable that
// runs form.N17Click(); CallIfPresent answers false (and does nothing) while the form has no
// such handler yet, so a menu item can be wired before its subsystem lands.
#pragma once

#include <type_traits>

namespace kalv::gui {

template <typename Form, typename Call>
bool CallIfPresent(Form& form, Call call) {
    if constexpr (std::is_invocable_v<Call, Form&>) {
        call(form);
        return true;
    } else {
        return false;
    }
}

template <typename Form, typename Call>
constexpr bool HasHandler(Call) {
    return std::is_invocable_v<Call, Form&>;
}

}  // namespace kalv::gui

#define KALV_HANDLER(name) [](auto& form_) -> decltype(form_.name()) { return form_.name(); }
