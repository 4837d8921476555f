/*
 * Decides whether a server answer counts as a success by passing it through three gates: it
 * parses, it is an object, and its return code reads as 0. Each failed gate logs an error and
 * returns false.
 */
#include "gamemaster/QorGmHelper.h"

#include "gamemaster/QorGm.h"
#include "gamemaster/QorGmValueText.h"
#include "platform/io/Json.h"

namespace cubeisles {

bool QorGmHelper::GetServerResult(std::string_view responseText, std::optional<JsonValue>& result) {
    JsonValue parsed;
    if (!Json::TryParse(responseText, parsed)) {
        QorGm::Log().Error("Response CAN NOT be parsed: " + std::string(responseText));
        result.reset();
        return false;
    }
    if (!parsed.IsObject()) {
        result.reset();
        QorGm::Log().Error("Server Error! ServerReturnCode: -1");
        return false;
    }
    // Moved before the lookup so that the pointer found next refers to the object the caller
    // keeps.
    result = std::move(parsed);
    const JsonValue* code = result->Find("ServerReturnCode");
    if (!code) {
        QorGm::Log().Error("Server Error! ServerReturnCode: -1");
        return false;
    }
    const std::string raw = QorGmValueText::TextOf(*code);
    const std::optional<std::int32_t> value = QorGmValueText::ReadInt(raw);
    if (value && *value == 0) return true;
    // An unreadable code is printed as 0 here, so the raw text beside it tells the two cases
    // apart.
    QorGm::Log().Error("Server Error! ServerReturnCode: " + std::to_string(value.value_or(0)) +
                       " result[\"ServerReturnCode\"] = " + raw);
    return false;
}

}  // namespace cubeisles
