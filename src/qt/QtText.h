// The Qt boundary of the program's texts: windows-1251 bytes to QString and back. A character
// without a windows-1251 form becomes "?" on the way back.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace kalv::gui {

QString FromCp1251(std::string_view cp1251);
std::string ToCp1251(const QString& text);

}  // namespace kalv::gui
