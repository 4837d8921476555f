/*
 * Looks up the game's texts by term and fills in their parameters. One process-wide State holds
 * the folder, the English table, the current language's table and the shared parameters.
 * SetLanguage replaces the current table, while English is read on the first lookup that needs it.
 * Get searches the current table, then English, and passes the pattern found to NamedFormat. Both
 * tables are read through Load, which reports a failure in the log and leaves the target table
 * untouched.
 */
#include "runtime/Texts.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/core/PlatformLog.h"
#include "platform/io/Json.h"
#include "platform/io/TextFile.h"
#include "runtime/QorLog.h"

namespace cubeisles {
namespace {

using Table = std::unordered_map<std::string, std::string>;

// Language and Current change together: whenever Language is English, Current is empty and lookups
// go straight to the English table.
struct State {
    std::filesystem::path Folder = std::filesystem::path(CUBEISLES_CONTENT_DIR) / "texts";
    std::string Language = Texts::kEnglish;
    bool EnglishLoaded = false;
    Table English;
    Table Current;  ///< the current language's table; empty while it is English
    std::vector<NamedArgument> Parameters;
    std::set<std::string> Warned;  ///< terms whose fallback has been reported
};

// A function-local static is built on first use, so it is ready even for a call made during
// another file's static initialisation.
State& S() {
    static State state;
    return state;
}

// Texts are content: a broken or incomplete table is the mistake of whoever ships it, who must see it
// without a debug build, so these entries bypass the framework's debug switch.
const QorLog& Log() {
    static const QorLog log("Texts", DebugLevels::Warning, QorLog::Errors::AlwaysWrite);
    return log;
}
// Goes to the platform directly, because AlwaysWrite covers only levels from Exception upward and
// Log().Warning would stay silent with the debug switch off. Compose keeps the usual line form.
void Warn(std::string_view text) {
    PlatformLog::Write(LogKind::Warning, Log().Compose(text, {}));
}

std::filesystem::path TableFile(std::string_view code) {
    return S().Folder / (std::string(code) + ".json");
}

// Accepts two or three lower-case ASCII letters: "de" and "deu" pass, "DE" and "de-at" do not.
// SetLanguage checks this before the code becomes part of a file name.
bool IsLanguageCode(std::string_view code) {
    return code.size() >= 2 && code.size() <= 3 &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool Load(std::string_view code, Table& out) {
    std::vector<std::pair<std::string, std::string>> terms;
    std::string error;
    if (!Texts::LoadTable(TableFile(code), terms, error)) {
        Log().Error("The texts of language \"" + std::string(code) + "\" cannot be read from " +
                    TableFile(code).string() + ": " + error);
        return false;
    }
    out.clear();
    // Should a term occur twice in the list, emplace keeps the first text.
    for (auto& [term, text] : terms) out.emplace(std::move(term), std::move(text));
    return true;
}

const Table& English() {
    State& s = S();
    if (!s.EnglishLoaded) {
        // Set before loading, so a table that cannot be read is reported once and not tried again
        // at every lookup. It then stays empty until SetFolder clears the flag.
        s.EnglishLoaded = true;
        Load(Texts::kEnglish, s.English);
    }
    return s.English;
}

}  // namespace

// With "de" current and a term found only in English, the English pattern is used and one warning
// is logged. A term found in neither table returns its own name.
std::string Texts::Get(std::string_view term, const std::vector<NamedArgument>& arguments) {
    State& s = S();
    const std::string key(term);
    const std::string* pattern = nullptr;
    if (s.Language != kEnglish) {
        if (auto it = s.Current.find(key); it != s.Current.end()) pattern = &it->second;
    }
    const Table& english = English();
    if (!pattern) {
        auto it = english.find(key);
        if (it == english.end()) {
            // The insertion succeeds only the first time, which limits the log to one entry per
            // term until SetLanguage or SetFolder clears the set. Screens may ask for the same
            // term again and again.
            if (s.Warned.insert(key).second) Log().Error("No text for the term \"" + key + "\"");
            return key;
        }
        pattern = &it->second;
        if (s.Language != kEnglish && s.Warned.insert(key).second)
            Warn("The term \"" + key + "\" has no text in language \"" + s.Language + "\"; English shows");
    }
    // The caller's arguments go in first and a shared parameter is added only if its name is not
    // taken, so a caller can override "AppName" for one text.
    std::vector<NamedArgument> all = arguments;
    for (const NamedArgument& parameter : s.Parameters)
        if (std::none_of(all.begin(), all.end(),
                         [&](const NamedArgument& a) { return a.Name == parameter.Name; }))
            all.push_back(parameter);
    std::string text, error;
    if (NamedFormat::TryFormat(*pattern, all, text, error)) return text;
    Log().Error("The text of the term \"" + key + "\" in language \"" + s.Language +
                "\" cannot be filled in: " + error);
    return *pattern;
}

// A failed switch ends in English, not in the language used before: going from "de" to an
// unreadable "fr" leaves "en" and an empty current table. Clearing Warned lets missing terms be
// reported afresh for the new language.
bool Texts::SetLanguage(std::string_view code) {
    State& s = S();
    s.Warned.clear();
    if (code == kEnglish) {
        s.Language = kEnglish;
        s.Current.clear();
        return true;
    }
    Table table;
    if (!IsLanguageCode(code) || !std::filesystem::exists(TableFile(code))) {
        Warn("There are no texts in language \"" + PlatformLog::Excerpt(code) + "\"; English shows");
        s.Language = kEnglish;
        s.Current.clear();
        return false;
    }
    // Reads into a local table, so the state changes only once the outcome is known.
    if (!Load(code, table)) {
        s.Language = kEnglish;
        s.Current.clear();
        return false;
    }
    s.Language = std::string(code);
    s.Current = std::move(table);
    return true;
}

const std::string& Texts::Language() {
    return S().Language;
}

// Only the device's language is checked against the folder. With no option, the setting "de" and
// the device "fr", the result is "de"; with the setting empty too, it is "fr" if fr.json exists
// and "en" otherwise.
std::string Texts::ChooseLanguage(std::string_view option, std::string_view setting,
                                  std::string_view device) {
    const std::vector<std::string> available = Languages();
    auto has = [&](std::string_view code) {
        return std::find(available.begin(), available.end(), code) != available.end();
    };
    // What was asked for explicitly is taken even without a table, so that SetLanguage reports it.
    if (!option.empty()) return std::string(option);
    if (!setting.empty()) return std::string(setting);
    if (!device.empty() && has(device)) return std::string(device);
    return kEnglish;
}

std::vector<std::string> Texts::Languages() {
    std::vector<std::string> codes;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception, and so an empty list. Files are judged by name alone; their contents are not read
    // here.
    for (const auto& entry : std::filesystem::directory_iterator(S().Folder, ec)) {
        if (entry.path().extension() != ".json") continue;
        const std::string code = entry.path().stem().string();
        if (IsLanguageCode(code)) codes.push_back(code);
    }
    // Directory iteration has no specified order.
    std::sort(codes.begin(), codes.end());
    return codes;
}

// Drops everything read from the old folder, and English is read from the new one at the next Get.
// Parameters survive, as they don't depend on the folder.
void Texts::SetFolder(std::filesystem::path folder) {
    State& s = S();
    s.Folder = std::move(folder);
    s.Language = kEnglish;
    s.EnglishLoaded = false;
    s.English.clear();
    s.Current.clear();
    s.Warned.clear();
}

std::filesystem::path Texts::Folder() {
    return S().Folder;
}

void Texts::SetParameter(std::string name, std::string value) {
    auto& parameters = S().Parameters;
    // Replacing the value in place keeps each name in the list once.
    for (NamedArgument& p : parameters)
        if (p.Name == name) {
            p.Value = std::move(value);
            return;
        }
    parameters.push_back({std::move(name), std::move(value)});
}

// The output is cleared only after the file has parsed. If a later member is not a string, the
// terms before it are already in the list, so the result counts only when true is returned.
bool Texts::LoadTable(const std::filesystem::path& file,
                      std::vector<std::pair<std::string, std::string>>& out, std::string& error) {
    std::optional<std::string> text = TextFile::Read(file, kMaxFileBytes, &error);
    if (!text) return false;
    JsonValue::Object members;
    if (!Json::TryParseObject(*text, members, &error)) return false;
    out.clear();
    for (JsonMember& member : members) {
        if (!member.Value.IsString()) {
            error = "the term \"" + PlatformLog::Excerpt(member.Key) + "\" is not a text";
            return false;
        }
        out.emplace_back(std::move(member.Key), member.Value.AsString());
    }
    return true;
}

void Texts::Reset() {
    // SetFolder resets the language, the tables and the warnings, which leaves only the parameters
    // to clear.
    SetFolder(std::filesystem::path(CUBEISLES_CONTENT_DIR) / "texts");
    S().Parameters.clear();
}

}  // namespace cubeisles
