#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

/// Stops the run with a message when cond does not hold: the fuzzer records the input.
#define FUZZ_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (false)

/// Stops the run when a checker returned a broken fact.
#define FUZZ_CHECK_EMPTY(text)                                                           \
    do {                                                                                 \
        const std::string fuzzBroken = (text);                                           \
        if (!fuzzBroken.empty()) {                                                       \
            std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, fuzzBroken.c_str()); \
            std::abort();                                                                \
        }                                                                                \
    } while (false)

namespace tallyrig {

/// Cuts a fuzzer's input into parts: each part's length is read from one byte.
class InputParts {
public:
    InputParts(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}

    /// The next part of at most 255 bytes, its length given by the byte before it.
    std::string next() {
        if (m_at >= m_size) return {};
        std::size_t n = m_data[m_at++];
        if (n > m_size - m_at) n = m_size - m_at;
        std::string part(reinterpret_cast<const char*>(m_data + m_at), n);
        m_at += n;
        return part;
    }
    /// Whatever is left.
    std::string rest() {
        std::string part(reinterpret_cast<const char*>(m_data + m_at), m_size - m_at);
        m_at = m_size;
        return part;
    }

private:
    const unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

}  // namespace tallyrig
