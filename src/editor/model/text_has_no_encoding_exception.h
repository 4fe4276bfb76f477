#pragma once

#include <stdexcept>

// A text handed to the gap buffer whose encoding is not known.
class TextHasNoEncodingException : public std::runtime_error {
public:
    TextHasNoEncodingException() : std::runtime_error("") {}
};
