// The page writer: the head and the tail that every generated document has.
//
// WritePageHead writes "<html>" .. "<body bgcolor=...>" (the charset line from the encoding
// choice), then, with_heading, the document heading paragraph in the document-heading style
// (two lines, the second of two pieces), then the spacer "<p>&nbsp;</p>". WritePageTail writes
// "<p>&nbsp;</p>", "</body>", "</html>". Both read the settings as they stand at the call; with
// the modern form chosen they write its head and tail instead (ModernWriters.h).
// Throws IoError on a failed write and NoColourSelected when the heading colour list has no
// selection and the heading is written.
#pragma once

#include <string_view>

#include "generator/GeneratorSettings.h"
#include "generator/HtmlDocument.h"

namespace kalv {

// The maker's notice after "Program Kalvinor.exe " in the GENERATOR line.
inline constexpr std::string_view kMakerNotice = "Kalvinor price-list generator";

void WritePageHead(HtmlDocument& document, const GeneratorSettings& settings, bool with_heading);
void WritePageTail(HtmlDocument& document, const GeneratorSettings& settings);

}  // namespace kalv
