/*
 * Builds the whole HTML5 head in one string and hands it to the document in a single call; the
 * tail is a fixed pair of lines. Since the style block is made before that call, a missing font
 * colour throws while nothing of the head has been written.
 */
#include "generator/MarkupEscape.h"
#include "generator/ModernStyleSheet.h"
#include "generator/ModernWriters.h"
#include "generator/PageWriter.h"
#include "util/CodePage.h"
#include "util/TextUtils.h"

namespace kalv {

std::string_view DocumentCharset(const GeneratorSettings& settings) {
    return CharsetName(settings.encoding);
}

void WriteModernPageHead(HtmlDocument& document, const GeneratorSettings& settings,
                         bool with_heading) {
    // Trimmed once for both uses: a heading of blanks counts as none, so the title falls back to
    // its default and no h1 appears.
    const std::string heading = Trimmed(settings.heading_text);
    std::string head;
    auto line = [&head](std::string_view text) {
        head += text;
        head += "\r\n";
    };
    line("<!DOCTYPE html>");
    line("<html lang=\"ru\">");
    line("<head>");
    line("<meta charset=\"" + std::string(DocumentCharset(settings)) + "\">");
    line("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
    line("<meta name=\"generator\" content=\"Program Kalvinor.exe " + std::string(kMakerNotice) + "\">");
    line("<title>" + EscapedText(heading.empty() ? std::string("Прайс-Лист"_w) : heading) + "</title>");
    // The style block brings its own line ends, so it is appended directly and not through line(),
    // which would add a blank line.
    head += ModernStyleSheet(settings);
    line("</head>");
    line("<body>");
    if (with_heading && !heading.empty()) line("<h1>" + EscapedText(heading) + "</h1>");
    document.Lines(head);
}

void WriteModernPageTail(HtmlDocument& document) {
    document.Lines("</body>\r\n</html>\r\n");
}

}  // namespace kalv
