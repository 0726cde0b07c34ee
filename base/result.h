// The one way new code says that something failed: a kind, for the caller to
// decide what follows (the command line maps kinds to exit codes in one place),
// and a message, one line a user can read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace base {

enum class ErrorKind : uint8_t {
  kUsage,        // the request itself is wrong: an option, a name, an operand
  kSystem,       // the system said no: a file that cannot be opened, read or written
  kUnsupported,  // the system lacks it: a cable the installed library does not know
  kFormat,       // a file's content is not what its format says
  kTooLarge,     // more than any calculator holds
  kLink,         // the link failed: no answer, a checksum error, the calculator gone
  kRefused,      // the calculator refused
  kIncomplete,   // begun but not all done: a file that failed while data moved, a variable left out
  kAborted,      // the user stopped it
};

struct Error {
  ErrorKind kind;
  std::string message;
};

// A value, or the Error that stands in its place.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

// Done, or the Error that stopped it.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}

  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return *error_; }
  bool failed_with(ErrorKind kind) const { return error_ && error_->kind == kind; }

 private:
  std::optional<Error> error_;
};

}  // namespace base
