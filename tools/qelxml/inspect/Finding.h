// A coded finding of `qelxml check`, for scripts that act on what is wrong.
#pragma once

#include <cstdint>
#include <string>

#include "inspect/JsonWriter.h"

namespace qelxml {

/// One thing `check` found, with a code that stays the same from release
/// to release (the text may change), its severity and its text. The codes
/// are listed in `qelxml check --help` and the manual.
struct Finding {
    enum class Severity { Error, Warning };

    /// UPPER_SNAKE_CASE, e.g. "SIDE_FILE_DAMAGED", "BODY_WITHOUT_ID".
    std::string code;
    Severity severity = Severity::Error;
    /// The part of a scene it is about ("scene.qelid", "body B2"); empty for
    /// the file itself.
    std::string part;
    /// The verdict's text.
    std::string text;
    /// Of a damaged side file: its kind ("qelid", "qelkorvane") and the
    /// offset of the first damaged field.
    std::string format;
    bool damaged = false;
    std::uint64_t damageOffset = 0;

    /// As one JSON object on one line: "code", "severity" ("error" or
    /// "warning"), "part" (when set), "format" and "damageOffset" (of
    /// damage), "text".
    void Write(JsonWriter& json) const;
};

/// Why a scene document did not load, as SceneDocument::Error() tells it,
/// in a code: "CANNOT_OPEN", "DOCUMENT_REFUSED" (a limit, a DOCTYPE with an
/// internal subset: trouble, not damage), "NOT_XML" or "XML_NOT_WELL_FORMED".
std::string SceneLoadCode(const std::string& error);
/// True for the codes that are trouble (the file could not be read at
/// all, or not within the limits) rather than damage.
bool IsTroubleCode(const std::string& code);

}  // namespace qelxml
