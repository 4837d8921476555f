#pragma once
// The stored text form of an ObservableList: a JSON object with the one member "_list" holding the
// elements, without spaces ({"_list":[3,7]}, {"_list":["a","b"]}, records as objects of their fields).

#include <string>
#include <string_view>
#include <vector>

#include "data/ObservableList.h"
#include "platform/io/JsonSerializer.h"

namespace cubeisles {

template <class T>
struct ObservableListText {
    /// The text form of the list's elements.
    static std::string Write(const ObservableList<T>& list) {
        JsonValue object = JsonValue::MakeObject();
        object.AppendMember("_list", JsonSerializer::ToValue(list.Items()));
        return Json::Write(object);
    }

    /// Decodes the text form into `items`; false with the reason in `error` when the text is not JSON, not
    /// an object, or "_list" holds something other than an array of T. An object without "_list" is an
    /// empty list.
    static bool Read(std::string_view text, std::vector<T>& items, std::string& error) {
        JsonValue json;
        if (!Json::TryParse(text, json, &error)) return false;
        if (!json.IsObject()) {
            error = "the list text is not a JSON object";
            return false;
        }
        std::vector<T> decoded;
        if (const JsonValue* list = json.Find("_list"); list && !list->IsNull()) {
            if (!JsonSerializer::FromValue(*list, decoded, &error)) {
                error = "_list: " + error;
                return false;
            }
        }
        items = std::move(decoded);
        return true;
    }
};

}  // namespace cubeisles
