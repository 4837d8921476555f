#pragma once
// A stat holding an ObservableList<T>, persisted as the list's text form. The stat keeps the text form in
// the inherited Current and follows the list: every change of the list (add, remove, clear, a change of
// an observable element) marks the stat dirty and refreshes the text. The list object lives as long as
// the stat and is the same on every Get, so callers change it in place.

#include <string>
#include <vector>

#include "data/ObservableListText.h"
#include "data/StringStat.h"
#include "runtime/QorLog.h"

namespace cubeisles {

/// Logger of the list stats' decoding failures.
inline QorLog& ListStatLog() {
    static QorLog log("ListStat", DebugLevels::Info);
    return log;
}

template <class T>
class ListStat final : public StringStat {
public:
    /// Empty or absent text gives an empty list; a bare JSON array ("[1,2]") is taken as the list's
    /// elements; anything else is read as the list's text form. Text that cannot be read is logged and
    /// gives an empty list.
    explicit ListStat(std::optional<std::string> current) : StringStat(std::nullopt) {
        if (current && !current->empty()) {
            std::string text = *current;
            if (text.find("_list") == std::string::npos) text = "{\"_list\" : " + text + "}";
            Decode(text, "the list starts empty");
        }
        Current = ObservableListText<T>::Write(_observableList);
        Subscribe();
    }

    StatType GetStatType() const override { return StatTypeOf<ObservableList<T>>(); }
    /// Any list type passes here; a list of other elements fails when the list is fetched.
    void ValidateType(const StatType& type) const override {
        if (type.Name.find("ObservableList") == std::string_view::npos) throw InvalidCastException();
    }

    /// Takes `value` as the stored text: the list is rebuilt from it (in the same list object) without
    /// marking the stat dirty. No wrapping of bare arrays here: stored texts are always in the object form.
    void Reconstruct(const std::string& value) override {
        Current = value;
        _token.Reset();
        _observableList.Clear();
        _decodeError.clear();
        if (!value.empty()) Decode(value, "the list is left empty");
        Subscribe();
    }

    /// The live list.
    ObservableList<T>& List() { return _observableList; }

    /// Why the last decoding failed; empty when it succeeded.
    const std::string& DecodeError() const { return _decodeError; }

protected:
    // Only text can be set; the list's elements are replaced by those of the text.
    bool SetValue(const StatType& type, const StatValue& value) override {
        const auto* text = std::get_if<std::optional<std::string>>(&value);
        if (type.Kind != StatKind::Text || !text) throw InvalidCastException();
        const std::string newText = text->value_or(std::string());
        if (newText == Current.value_or(std::string())) return false;
        std::vector<T> items;
        std::string error;
        if (!newText.empty() && !ObservableListText<T>::Read(newText, items, error)) {
            ListStatLog().Error("List text cannot be read (" + error + "); the list is left unchanged.");
            return false;
        }
        Current = newText;
        _observableList.Clear();
        for (const T& item : items) _observableList.Add(item);
        SetIsDirty(true);
        return true;
    }

    void* GetListObject(const StatType& type) override {
        if (!(type == GetStatType())) throw InvalidCastException();
        return &_observableList;
    }

private:
    void Decode(const std::string& text, const char* outcome) {
        std::vector<T> items;
        _decodeError.clear();
        if (!ObservableListText<T>::Read(text, items, _decodeError)) {
            ListStatLog().Error("List text cannot be read (" + _decodeError + "); " + outcome + ".");
            return;
        }
        for (const T& item : items) _observableList.Add(item);
    }

    void Subscribe() {
        _token = _observableList.Changed.Subscribe([this] { ObservableListOnChanged(); });
    }

    // The text is refreshed before Changed is raised, so that handlers read the new text.
    void ObservableListOnChanged() {
        Current = ObservableListText<T>::Write(_observableList);
        SetIsDirty(true);
    }

    ObservableList<T> _observableList;
    Subscription _token;
    std::string _decodeError;
};

}  // namespace cubeisles
