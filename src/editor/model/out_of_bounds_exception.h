#pragma once

#include <stdexcept>
#include <string>

// An index outside the valid range of a container.
class OutOfBoundsException : public std::out_of_range {
public:
    explicit OutOfBoundsException(const std::string& message) : std::out_of_range(message) {}
};
