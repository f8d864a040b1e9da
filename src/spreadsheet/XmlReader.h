// Reading XML through expat with namespaces resolved: the handler hears each element's start
// (its namespace, local name and attributes by local name), its character data and its end.
// ParseXml returns false for text that is not well-formed XML (the handler may have heard a
// part of it); entities outside XML's own five are refused, so no document can grow itself.
#pragma once

#include <string_view>

namespace kalv::sheet {

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    // attrs: pairs of (namespace + " " + local name, or a bare local name) and value, ended by
    // a null; use Attribute() to look one up by its local name.
    virtual void Start(std::string_view ns, std::string_view name, const char** attrs) = 0;
    virtual void Text(std::string_view) {}
    virtual void End(std::string_view ns, std::string_view name) = 0;
};

// The value of the attribute with this local name (any namespace), or nothing.
const char* Attribute(const char** attrs, std::string_view local_name);

bool ParseXml(std::string_view xml, XmlHandler& handler);

}  // namespace kalv::sheet
