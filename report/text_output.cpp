/*
 * Hands held text to the drain, dropping it even on failure so that memory stays bounded.
 */
#include "report/text_output.h"

namespace tallyrig {

bool TextOutput::flush() {
    if (!m_drain) return !m_failed;
    if (!m_failed && !m_text.empty()) m_failed = !m_drain(m_text);
    m_text.clear();
    return !m_failed;
}

}  // namespace tallyrig
