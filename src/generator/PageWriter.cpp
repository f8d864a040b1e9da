/*
 * Writes the opening and closing lines of a document in the classic form, or passes the call on
 * when the modern form is chosen. Both functions test the same setting, so it must not change
 * between the head and the tail of one document.
 */
#include "generator/PageWriter.h"

#include "generator/ModernWriters.h"

namespace kalv {

void WritePageHead(HtmlDocument& document, const GeneratorSettings& settings, bool with_heading) {
    if (settings.modern) {
        WriteModernPageHead(document, settings, with_heading);
        return;
    }
    document.Line({"<html>"});
    document.Line({"<head>"});
    document.Line({"<meta http-equiv=\"Content-Type\""});
    document.Line({"content=\"text/html; charset=", CharsetName(settings.encoding), "\">"});
    document.Line({"<meta name=\"GENERATOR\" content=\"Program Kalvinor.exe ", kMakerNotice, "\">"});
    // The title is fixed here, whereas the modern form makes it from the heading text.
    document.Line({"<title>", "Price-List", "</title>"});
    document.Line({"</head>"});
    document.Line({"<body bgcolor=\"", ColourNameOrEmpty(settings.page_background), "\">"});
    // Unlike the modern form, this writes the paragraph even when the heading text is blank.
    if (with_heading) {
        const TextStyle& h = settings.heading;
        document.Line({"<p align=\"center\"><font color=\"", FontColourName(h), "\" size=\"",
                       SizeValueText(h), "\""});
        // The piece leaves its line open; the closing tags below complete it.
        document.Piece({"face=\"", h.face, "\">", StyleOpenTags(h), settings.heading_text});
        document.Line({StyleCloseTags(h), "</font></p>"});
    }
    document.Line({"<p>&nbsp;</p>"});
}

void WritePageTail(HtmlDocument& document, const GeneratorSettings& settings) {
    if (settings.modern) {
        WriteModernPageTail(document);
        return;
    }
    document.Line({"<p>&nbsp;</p>"});
    document.Line({"</body>"});
    document.Line({"</html>"});
}

}  // namespace kalv
