// Escaping UTF-8 text for the XML the ODS writer makes: "&", "<", ">" and (in attributes) the
// quote become entities; characters that XML 1.0 does not allow (controls other than tab, LF
// and CR) are left out.
#pragma once

#include <string>
#include <string_view>

namespace kalv::sheet {

void AppendXmlEscaped(std::string& out, std::string_view text, bool attribute = false);

}  // namespace kalv::sheet
