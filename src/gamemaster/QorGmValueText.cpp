/*
 * Converts between loosely typed JSON values and plain text without depending on the locale.
 * TextOf gives a value its text, and the Read functions take such a text back, each trimming
 * blanks first and returning nothing unless the whole remainder fits. They share no state, so they
 * can be called in any order.
 */
#include "gamemaster/QorGmValueText.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/io/Json.h"

namespace cubeisles {
namespace {

std::string_view TrimBlanks(std::string_view text) {
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Folds only A to Z in the first argument, so the second must already be lower case.
bool EqualsIgnoreCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

}  // namespace

std::string QorGmValueText::FloatText(float value) {
    char buffer[64];
    // to_chars writes no terminating zero, so the string is built from the end pointer it returns.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string QorGmValueText::DoubleText(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string QorGmValueText::TextOf(const JsonValue& value) {
    switch (value.GetKind()) {
        case JsonValue::Kind::Null:
            return {};
        case JsonValue::Kind::Bool:
            return value.AsBool() ? "True" : "False";
        case JsonValue::Kind::Integer:
            return std::to_string(value.AsInteger());
        case JsonValue::Kind::Number:
            return DoubleText(value.AsNumber());
        case JsonValue::Kind::String:
            return value.AsString();
        case JsonValue::Kind::Array:
        case JsonValue::Kind::Object:
            return Json::Write(value);
    }
    return {};
}

std::optional<std::int32_t> QorGmValueText::ReadInt(std::string_view text) {
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // The limit is one above the largest int32, so the digits of "-2147483648" still pass
        // before the sign is applied. Checking after each digit also keeps a very long number from
        // overflowing the 64-bit value.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    // Catches the one value the loop lets through too far: "2147483648" without a minus sign.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<float> QorGmValueText::ReadFloat(std::string_view text) {
    text = TrimBlanks(text);
    bool negative = false;
    // The sign is taken off by hand because from_chars accepts no leading plus. A second sign, as
    // in "--1", then fails the first-character test below.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would also take "inf" and "nan"; only plain digits, a point and an exponent count here.
    if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.'))
        return std::nullopt;
    float value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The end pointer must reach the end of the text, so "1.5x" is refused rather than read as
    // 1.5; a number too large for a float, such as "1e99", comes back as an error code.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<bool> QorGmValueText::ReadBool(std::string_view text) {
    text = TrimBlanks(text);
    if (EqualsIgnoreCase(text, "true")) return true;
    if (EqualsIgnoreCase(text, "false")) return false;
    return std::nullopt;
}

}  // namespace cubeisles
