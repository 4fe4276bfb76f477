/*
 * Implements Variant's conversions, the current-time Date and the ordered Dictionary. Variant
 * holds one of several alternatives. The To methods test them in a fixed order, and text converts
 * through its leading number. Dictionary keeps entries_ in first-assigned order, with index_
 * mapping each key to its position there.
 */
#include "net/xmlrpc_value.h"

#include <charconv>
#include <cmath>
#include <ctime>

#include "net/number_text.h"

namespace XMLRPC {

Date Date::Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the local broken-down time. tm_year counts from 1900 and tm_mon from 0,
    // hence the offsets below.
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

Variant::Variant(std::shared_ptr<Dictionary> v) : value_(std::shared_ptr<Object>(std::move(v))) {}
Variant::Variant(std::shared_ptr<Pair> v) : value_(std::shared_ptr<Object>(std::move(v))) {}

std::shared_ptr<Dictionary> Variant::AsDictionary() const {
    if (!Is<std::shared_ptr<Object>>()) return nullptr;
    return std::dynamic_pointer_cast<Dictionary>(Get<std::shared_ptr<Object>>());
}

std::shared_ptr<Pair> Variant::AsPair() const {
    if (!Is<std::shared_ptr<Object>>()) return nullptr;
    return std::dynamic_pointer_cast<Pair>(Get<std::shared_ptr<Object>>());
}

namespace {

std::string doubleText(double v) {
    char buffer[64];
    // to_chars writes the shortest text that reads back as the same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string Variant::ToString() const {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(std::int32_t v) const { return std::to_string(v); }
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        // A float is widened to double first, so 0.1f prints as 0.10000000149011612.
        std::string operator()(float v) const { return doubleText(v); }
        std::string operator()(double v) const { return doubleText(v); }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(const std::shared_ptr<Date>& d) const {
            if (!d) return {};
            char buffer[32];
            // Each field is zero-padded to a fixed width, the year to four digits.
            std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", d->year, d->month,
                          d->day, d->hour, d->minute, d->second);
            return buffer;
        }
        // Arrays and objects have no text form.
        std::string operator()(const std::shared_ptr<Array>&) const { return {}; }
        std::string operator()(const std::shared_ptr<Object>&) const { return {}; }
    };
    return std::visit(Visitor{}, value_);
}

double Variant::ToDouble() const {
    if (Is<std::int32_t>()) return Get<std::int32_t>();
    if (Is<std::int64_t>()) return static_cast<double>(Get<std::int64_t>());
    if (Is<float>()) return Get<float>();
    if (Is<double>()) return Get<double>();
    if (Is<bool>()) return Get<bool>() ? 1 : 0;
    if (Is<std::string>()) return net::LeadingNumber(Get<std::string>());
    return 0;
}

std::int64_t Variant::ToInt64() const {
    if (Is<std::int64_t>()) return Get<std::int64_t>();
    if (Is<std::int32_t>()) return Get<std::int32_t>();
    const double d = std::trunc(ToDouble());
    // Out-of-range and NaN values have no integer form; clamp instead of undefined behaviour.
    if (!(d == d)) return 0;
    // 9.2233720368547758e18 is 2^63, one past INT64_MAX, so a value equal to it must clamp too,
    // hence >=.
    if (d >= 9.2233720368547758e18) return INT64_MAX;
    if (d <= -9.2233720368547758e18) return INT64_MIN;
    return static_cast<std::int64_t>(d);
}

bool Variant::ToBool() const {
    if (Is<bool>()) return Get<bool>();
    if (Is<std::string>()) {
        const std::string& s = Get<std::string>();
        // Only these three spellings count as true text. Any other text is true when its leading
        // number is nonzero.
        return s == "True" || s == "true" || s == "TRUE" || ToDouble() != 0;
    }
    return ToDouble() != 0;
}

bool Dictionary::HasKey(const std::string& key) const {
    return index_.contains(key);
}

Variant Dictionary::Value(const std::string& key) const {
    const auto found = index_.find(key);
    return found == index_.end() ? Variant() : entries_[found->second].second;
}

void Dictionary::Assign(const std::string& key, Variant value) {
    // A new key's index is the current size, which is the slot emplace_back fills next. Assigning
    // a, then b, then a again leaves a first with the new value and b second.
    const auto [found, added] = index_.try_emplace(key, entries_.size());
    if (!added) {
        entries_[found->second].second = std::move(value);
        return;
    }
    entries_.emplace_back(key, std::move(value));
}

}  // namespace XMLRPC
