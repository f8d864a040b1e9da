// The Qt boundary of the report runtime's texts: windows-1251 bytes to QString and back.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace kalv::report {

QString QtText(std::string_view cp1251);
std::string Cp1251Of(const QString& text);

}  // namespace kalv::report
