#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace XMLRPC {

// Raised for a value that cannot be written or read: a date, dictionary or array that holds
// nothing, a struct that is not a dictionary, or a malformed array or struct element.
class ValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Year to second in the machine's local time zone.
struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // The current date and time.
    static Date Now();
};

// Base of the values held by reference (dictionaries, pairs and any other object).
class Object {
public:
    virtual ~Object() = default;
};

class Variant;
using Array = std::vector<Variant>;
class Dictionary;
struct Pair;

// A dynamically typed value. Dates, arrays and objects are held by reference, so a change to
// the object shows wherever the value is held.
class Variant {
public:
    using Storage =
        std::variant<std::monostate, std::int32_t, std::int64_t, float, double, bool, std::string,
                     std::shared_ptr<Date>, std::shared_ptr<Array>, std::shared_ptr<Object>>;

    Variant() = default;
    Variant(std::int32_t v) : value_(v) {}
    Variant(std::int64_t v) : value_(v) {}
    Variant(float v) : value_(v) {}
    Variant(double v) : value_(v) {}
    Variant(bool v) : value_(v) {}
    Variant(std::string v) : value_(std::move(v)) {}
    Variant(const char* v) : value_(std::string(v)) {}
    Variant(std::shared_ptr<Date> v) : value_(std::move(v)) {}
    Variant(std::shared_ptr<Array> v) : value_(std::move(v)) {}
    Variant(std::shared_ptr<Object> v) : value_(std::move(v)) {}
    Variant(std::shared_ptr<Dictionary> v);
    Variant(std::shared_ptr<Pair> v);

    bool IsNil() const { return std::holds_alternative<std::monostate>(value_); }
    template <class T>
    bool Is() const {
        return std::holds_alternative<T>(value_);
    }
    template <class T>
    const T& Get() const {
        return std::get<T>(value_);
    }
    const Storage& storage() const { return value_; }

    // The held dictionary or pair, null when the value holds none.
    std::shared_ptr<Dictionary> AsDictionary() const;
    std::shared_ptr<Pair> AsPair() const;

    // Conversions as the codec needs them; a text converts by its leading number.
    std::string ToString() const;
    std::int64_t ToInt64() const;
    double ToDouble() const;
    bool ToBool() const;

private:
    Storage value_;
};

// A typed value: Left holds the XML-RPC type name, Right the value.
struct Pair : Object {
    Pair(Variant left, Variant right) : Left(std::move(left)), Right(std::move(right)) {}
    Variant Left;
    Variant Right;
};

// Keys in the order they were first assigned; assigning to a present key replaces its value.
// A hash index beside the ordered entries keeps every lookup constant in time, so a struct of
// many members decodes in linear time.
class Dictionary : public Object {
public:
    std::size_t Count() const { return entries_.size(); }
    const std::string& Key(std::size_t index) const { return entries_.at(index).first; }
    bool HasKey(const std::string& key) const;
    // Nil when the key is absent.
    Variant Value(const std::string& key) const;
    void Assign(const std::string& key, Variant value);
    void Reserve(std::size_t count) {
        entries_.reserve(count);
        index_.reserve(count);
    }

private:
    std::vector<std::pair<std::string, Variant>> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace XMLRPC
