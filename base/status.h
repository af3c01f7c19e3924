#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace tallyrig {

/// What kind of failure a Status stands for: what a caller may act on. The message says the
/// rest.
enum class StatusCode : std::uint8_t {
    Ok,
    Missing,      ///< no such file, or no name given
    NotAFile,     ///< a folder, FIFO or device where a file was wanted
    NoAccess,     ///< the file is there but may not be read
    ReadFailed,   ///< the system failed a read
    WriteFailed,  ///< the system failed a write
    ReadOnly,     ///< the file's owner made it read-only: it was left as it was
    TooLarge,     ///< past a limit of what the program holds
    OutOfMemory,  ///< the memory could not be had
    BadInput,     ///< the bytes are not what was expected (a log, a country file, an option)
};

/// Success, or a failure's kind and one line naming what failed and why.
class [[nodiscard]] Status {
public:
    /// Success.
    Status() = default;
    /// A failure: code is not Ok.
    Status(StatusCode code, std::string message) : m_code(code), m_message(std::move(message)) {}

    bool ok() const { return m_code == StatusCode::Ok; }
    StatusCode code() const { return m_code; }
    /// Empty for success.
    const std::string& message() const { return m_message; }

    /// This failure's message with text put before it ("reading the country file: ...").
    Status withContext(const std::string& text) const {
        return ok() ? *this : Status(m_code, text + m_message);
    }

private:
    StatusCode m_code = StatusCode::Ok;
    std::string m_message;
};

/// A value, or the Status that says why there is none.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    /// REQUIRES: !failure.ok().
    Result(Status failure) : m_status(std::move(failure)) {}

    bool ok() const { return m_value.has_value(); }
    const Status& status() const { return m_status; }

    /// REQUIRES: ok().
    T& value() & { return *m_value; }
    const T& value() const& { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    T* operator->() { return &*m_value; }
    const T* operator->() const { return &*m_value; }
    T& operator*() & { return *m_value; }
    const T& operator*() const& { return *m_value; }

private:
    Status m_status;
    std::optional<T> m_value;
};

}  // namespace tallyrig
