#pragma once

#include <any>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

// The loosely typed value of a message: nil, a number, a Boolean, a text or an object.
// Objects compare by identity (the address of the whole object), numbers by value.
class MessageValue {
public:
    enum class Kind { Nil, Integer, Boolean, Double, Text, Object };

    MessageValue() = default;
    template <std::integral T>
    requires(!std::same_as<T, bool>) MessageValue(T value)
        : kind_(Kind::Integer), integer_(static_cast<std::int64_t>(value)) {}
    MessageValue(bool value) : kind_(Kind::Boolean), integer_(value ? 1 : 0) {}
    MessageValue(double value) : kind_(Kind::Double), double_(value) {}
    MessageValue(std::string value) : kind_(Kind::Text), text_(std::move(value)) {}
    MessageValue(const char* value) : kind_(Kind::Text), text_(value ? value : "") {}
    // An object that the value keeps alive; ToObject<T> gives it back.
    template <class T>
    MessageValue(std::shared_ptr<T> object) {
        if (!object) return;
        kind_ = Kind::Object;
        identity_ = identityOf(object.get());
        object_ = std::move(object);
    }
    // An object known only by identity, not kept alive; for senders that are not shared.
    template <class T>
    static MessageValue Identity(const T* object) {
        MessageValue value;
        if (!object) return value;
        value.kind_ = Kind::Object;
        value.identity_ = identityOf(object);
        return value;
    }

    Kind GetKind() const { return kind_; }
    bool IsNil() const { return kind_ == Kind::Nil; }
    // Nil reads as 0, False or the empty text, as the conversions of a variant do.
    std::int64_t ToInteger() const;
    bool ToBoolean() const;
    double ToDouble() const;
    std::string ToText() const;
    // The address of the whole object, or nullptr when the value is not an object.
    const void* ObjectIdentity() const { return kind_ == Kind::Object ? identity_ : nullptr; }
    // The object when it was stored as a std::shared_ptr<T>, else nullptr.
    template <class T>
    std::shared_ptr<T> ToObject() const {
        if (auto* stored = std::any_cast<std::shared_ptr<T>>(&object_)) return *stored;
        return nullptr;
    }

    // Identity for objects, numeric equality for numbers, exact equality for texts.
    bool operator==(const MessageValue& other) const;

private:
    template <class T>
    static const void* identityOf(const T* object) {
        if constexpr (std::is_polymorphic_v<T>)
            return dynamic_cast<const void*>(object);
        else
            return static_cast<const void*>(object);
    }

    Kind kind_ = Kind::Nil;
    std::int64_t integer_ = 0;
    double double_ = 0.0;
    std::string text_;
    const void* identity_ = nullptr;
    std::any object_;
};
