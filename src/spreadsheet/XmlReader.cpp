/*
 * Drives expat over a text held in memory and passes its events to an XmlHandler. Expat joins
 * namespace and local name into one string; the callbacks split it again before the handler sees
 * an element, and Attribute does the same for attribute names. A small context, passed as expat's
 * user data, leads each callback to the handler and the parser.
 */
#include "spreadsheet/XmlReader.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace kalv::sheet {

namespace {

constexpr char kSeparator = ' ';

struct Context {
    XmlHandler* handler;
    XML_Parser parser;
};

// "urn:x row" gives "urn:x" and "row"; a name without a namespace gives an empty ns. Both views
// point into expat's string and hold only during the callback.
void SplitName(const char* full, std::string_view& ns, std::string_view& local) {
    const char* space = std::strchr(full, kSeparator);
    if (space == nullptr) {
        ns = {};
        local = full;
        return;
    }
    ns = std::string_view(full, static_cast<std::size_t>(space - full));
    local = space + 1;
}

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attrs) {
    std::string_view ns, local;
    SplitName(name, ns, local);
    static_cast<Context*>(data)->handler->Start(ns, local, attrs);
}

void XMLCALL OnEnd(void* data, const XML_Char* name) {
    std::string_view ns, local;
    SplitName(name, ns, local);
    static_cast<Context*>(data)->handler->End(ns, local);
}

// Expat's text has no terminating null and may come in several pieces for one element, so handlers
// have to append.
void XMLCALL OnText(void* data, const XML_Char* text, int length) {
    static_cast<Context*>(data)->handler->Text(std::string_view(text, static_cast<std::size_t>(length)));
}

// A document type with entities of its own is refused outright.
void XMLCALL OnEntity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                      const XML_Char*, const XML_Char*, const XML_Char*) {
    // XML_FALSE makes the stop final: XML_Parse reports an error and ParseXml returns false.
    XML_StopParser(static_cast<Context*>(data)->parser, XML_FALSE);
}

}  // namespace

const char* Attribute(const char** attrs, std::string_view local_name) {
    // Names and values alternate, hence the step of 2. The first match wins when two namespaces
    // share a local name.
    for (const char** a = attrs; a != nullptr && *a != nullptr; a += 2) {
        std::string_view ns, local;
        SplitName(a[0], ns, local);
        if (local == local_name) return a[1];
    }
    return nullptr;
}

bool ParseXml(std::string_view xml, XmlHandler& handler) {
    XML_Parser parser = XML_ParserCreateNS("UTF-8", kSeparator);
    if (parser == nullptr) return false;
    Context context{&handler, parser};
    XML_SetUserData(parser, &context);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnText);
    XML_SetEntityDeclHandler(parser, OnEntity);
    bool ok = true;
    // XML_Parse takes its length as an int, so a large text is fed in pieces of 16 MiB.
    constexpr std::size_t kChunk = 1 << 24;
    std::size_t done = 0;
    // Runs once even for an empty text, so that expat gets its final call and reports the missing
    // root element.
    do {
        const std::size_t n = std::min(kChunk, xml.size() - done);
        const bool last = done + n == xml.size();
        if (XML_Parse(parser, xml.data() + done, static_cast<int>(n), last) != XML_STATUS_OK) {
            ok = false;
            break;
        }
        done += n;
    } while (done < xml.size());
    XML_ParserFree(parser);
    return ok;
}

}  // namespace kalv::sheet
