#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tallyrig {

/// Text written in pieces. With a drain, what is held goes to it whenever a block has
/// filled, so that a large document never sits whole in memory; without one, all of it is
/// kept for text(). After a drain has failed, later text is dropped.
class TextOutput {
public:
    /// Takes one piece; false when it could not be written.
    using Drain = std::function<bool(std::string_view)>;

    TextOutput() = default;
    explicit TextOutput(Drain drain) : m_drain(std::move(drain)) {}
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;

    TextOutput& operator+=(std::string_view piece) {
        m_text.append(piece);
        if (m_drain && m_text.size() >= kBlock) flush();
        return *this;
    }
    TextOutput& operator+=(char c) { return *this += std::string_view(&c, 1); }

    /// Hands what is held to the drain; false once a drain has failed.
    bool flush();
    bool failed() const { return m_failed; }
    /// All that was written, without a drain; with one, what is not drained yet.
    const std::string& text() const { return m_text; }
    /// Forgets what is held and not drained.
    void clear() { m_text.clear(); }

private:
    static constexpr std::size_t kBlock = 64 * 1024;

    Drain m_drain;
    std::string m_text;
    bool m_failed = false;
};

}  // namespace tallyrig
