#pragma once
// Fills the named parameters of a text ("{percent}% COMPLETED") with values, through the fmt library's
// named arguments, so that texts read from content follow one well-known syntax: "{name}" is a
// parameter, "{{" and "}}" are literal braces. A text that does not parse, or that names a parameter it
// was not given, is reported rather than thrown, since texts come from files a translator edits.

#include <string>
#include <string_view>
#include <vector>

namespace cubeisles {

/// One named value for a text's parameter.
struct NamedArgument {
    std::string Name;   ///< the parameter's name, without braces
    std::string Value;  ///< what stands in its place
};

class NamedFormat {
public:
    /// `pattern` with every "{name}" replaced by its value; false (with the reason in `error`) when the
    /// pattern is malformed or names a parameter not among `arguments`. Extra arguments are ignored.
    static bool TryFormat(std::string_view pattern, const std::vector<NamedArgument>& arguments,
                          std::string& out, std::string& error);
    /// The names of the parameters `pattern` uses, sorted, each once ("{{" and "}}" are not parameters).
    static std::vector<std::string> Parameters(std::string_view pattern);
};

}  // namespace cubeisles
