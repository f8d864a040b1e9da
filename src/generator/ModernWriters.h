// The writers of the modern document form (HTML5): the same documents, file names, anchors and
// links as the classic writers, as a shop publishes them today. Every text of the catalogue and
// the settings is escaped (MarkupEscape.h) and written whole: the modern form cuts no piece at
// 255 bytes, so that no escape is ever cut in two.
//
// WriteModernPageHead: the doctype, <html lang="ru">, the head (the charset of the encoding
// choice, the viewport, the generator, a title made of the heading text or "Прайс-Лист" when it
// is blank, the style block of ModernStyleSheet), "<body>", and with_heading the document
// heading as h1 (none when its text is blank). WriteModernPageTail: "</body>", "</html>".
// WriteModernSection: the section of the current subgroup as the classic WriteSubgroupSection
// has it (same REQUIRES and table moves, same row limit): the group name as h2 and the subgroup
// name as h3 with the ids "G" + group code (with_group_anchor: the first section of its group in
// the document, since an id stands once in a document) and "SG" + subgroup identifier, then the
// item table in its own scrolling box, with a head row in thead and the items in tbody. Prices
// are in the general number format, or with price_decimals fixed decimals, grouped.
// Throws IoError on a failed write and NoColourSelected as ModernStyleSheet does.
#pragma once

#include <cstddef>

#include "generator/GeneratorSettings.h"
#include "generator/HtmlDocument.h"
#include "generator/WriterContext.h"

namespace kalv {

void WriteModernPageHead(HtmlDocument& document, const GeneratorSettings& settings,
                         bool with_heading);
void WriteModernPageTail(HtmlDocument& document);
void WriteModernSection(HtmlDocument& document, const WriterContext& context,
                        const GeneratorSettings& settings, std::size_t row_limit,
                        bool with_group_anchor);

// The charset name of the encoding choice, as the documents declare it.
std::string_view DocumentCharset(const GeneratorSettings& settings);

}  // namespace kalv
