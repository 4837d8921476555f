#pragma once
// Every text the game shows, by language: one term table per language in content/texts (en.json,
// de.json, ...), each a JSON object of term → text, where a text may carry named parameters
// ("{percent}% COMPLETED"). Screens ask for a term through Get and never hold a text of their own, so a
// language is a content file and nothing else. English is complete by definition; a term another
// language lacks falls back to English, with one warning per term, so a late translation shows English
// rather than nothing.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/NamedFormat.h"

namespace cubeisles {

class Texts {
public:
    /// The language every other one falls back to, and the one a run starts in unless told otherwise.
    static constexpr const char* kEnglish = "en";
    /// Settings-file key that picks the language ("de"); empty or missing: the device's language.
    static constexpr const char* kLanguageSetting = "language";
    /// Longest term table read.
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    /// The text of `term` in the current language with its parameters filled from `arguments` (then
    /// from the parameters set with SetParameter). A term missing from English, or a text whose
    /// parameters cannot be filled, is logged and shows the term's name or its unfilled text.
    static std::string Get(std::string_view term, const std::vector<NamedArgument>& arguments = {});

    /// Switches to the language with the two-letter `code`; false (a warning, English kept) when there
    /// is no table for it or the table cannot be read.
    static bool SetLanguage(std::string_view code);
    /// The current language's code.
    static const std::string& Language();
    /// The language a run starts in: the command line's choice, else the settings file's, else (when
    /// given) the device's; English when none is given or none of them has a table.
    static std::string ChooseLanguage(std::string_view option, std::string_view setting,
                                      std::string_view device);
    /// The codes of the languages that have a table in the folder, sorted.
    static std::vector<std::string> Languages();

    /// The folder of the term tables: texts/ in the content folder given with --content, else the
    /// shipped content. Setting it goes back to English.
    static void SetFolder(std::filesystem::path folder);
    static std::filesystem::path Folder();

    /// A parameter that every term may use without its caller passing it ("AppName").
    static void SetParameter(std::string name, std::string value);

    /// Reads one term table; false with the reason in `error` when the file is missing, is not a JSON
    /// object, or holds a term whose value is not a text.
    static bool LoadTable(const std::filesystem::path& file,
                          std::vector<std::pair<std::string, std::string>>& out, std::string& error);

    /// Back to the shipped folder, English, no parameters (tests).
    static void Reset();
};

}  // namespace cubeisles
