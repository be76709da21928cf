/*
 * Turns a finding into one line of JSON and sorts scene load errors into stable codes by the first
 * words of the message, so those words must match what the loader writes.
 */
#include "inspect/Finding.h"

namespace qelxml {

void Finding::Write(JsonWriter& json) const
{
    json.BeginObject(true);
    json.Key("code");
    json.String(code);
    json.Key("severity");
    json.String(severity == Severity::Error ? "error" : "warning");
    if (!part.empty()) {
        json.Key("part");
        json.String(part);
    }
    // The flag decides, not the offset, since damage can sit at offset 0 and must still be
    // written.
    if (damaged) {
        json.Key("format");
        json.String(format);
        json.Key("damageOffset");
        json.UInt(damageOffset);
    }
    json.Key("text");
    json.String(text);
    json.EndObject();
}

std::string SceneLoadCode(const std::string& error)
{
    if (error.compare(0, 12, "cannot open:") == 0)
        return "CANNOT_OPEN";
    if (error.compare(0, 8, "refused:") == 0)
        return "DOCUMENT_REFUSED";
    if (error.compare(0, 19, "not an XML document") == 0)
        return "NOT_XML";
    return "XML_NOT_WELL_FORMED";
}

bool IsTroubleCode(const std::string& code)
{
    return code == "CANNOT_OPEN" || code == "DOCUMENT_REFUSED" || code == "UNKNOWN_KIND";
}

}  // namespace qelxml
