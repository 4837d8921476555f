/*
 * Fills texts by handing fmt a list of named arguments built at run time, and lists the names a
 * text uses with a small scan of its own. The two work independently: Parameters does not check
 * that fmt would accept the pattern.
 */
#include "platform/io/NamedFormat.h"

#include <fmt/args.h>
#include <fmt/format.h>

#include <algorithm>

namespace cubeisles {

bool NamedFormat::TryFormat(std::string_view pattern, const std::vector<NamedArgument>& arguments,
                            std::string& out, std::string& error) {
    fmt::dynamic_format_arg_store<fmt::format_context> store;
    // Values go in as text, so a numeric spec such as "{n:d}" ends in the error branch.
    for (const NamedArgument& argument : arguments)
        store.push_back(fmt::arg(argument.Name.c_str(), std::string_view(argument.Value)));
    try {
        // A throw comes before the assignment, so `out` keeps its old content on failure.
        out = fmt::vformat(fmt::string_view(pattern.data(), pattern.size()), store);
        return true;
    } catch (const fmt::format_error& e) {
        error = e.what();
        return false;
    }
}

std::vector<std::string> NamedFormat::Parameters(std::string_view pattern) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '{') continue;
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            ++i;  // an escaped brace
            continue;
        }
        // In "{percent:>3}% {{x}}" this yields "percent:>3", cut to "percent" below; "{{" is
        // skipped, and a lone "x}}" opens nothing.
        const std::size_t close = pattern.find('}', i + 1);
        if (close == std::string_view::npos) break;
        std::string_view field = pattern.substr(i + 1, close - i - 1);
        field = field.substr(0, field.find(':'));  // a format spec after the name
        names.emplace_back(field);
        i = close;
    }
    // unique drops only neighbouring duplicates, hence the sort first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace cubeisles
