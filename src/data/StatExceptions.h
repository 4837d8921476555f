#pragma once
// The failures the stats store passes on to its callers (after logging them): a key that is not in the
// table, and a value read or written as a type the stat does not hold.

#include <stdexcept>
#include <string>

namespace cubeisles {

/// Base of the stats store's failures.
class StatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A key missing from the table, or a table that has not been supplied yet.
class KeyNotFoundException : public StatException {
public:
    using StatException::StatException;
};

/// A stat asked for, or given, a value of a type it does not hold.
class InvalidCastException : public StatException {
public:
    InvalidCastException() : StatException("") {}
    using StatException::StatException;
};

}  // namespace cubeisles
