#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_buffer.h"
#include "store/distinct_tally.h"
#include "store/number_runs.h"
#include "store/record.h"
#include "store/selection.h"

namespace tallyrig {

/// The loaded log: the record lines sorted by the scanner, the operator and year lists and
/// the walk state the scan leaves. The lines themselves live in the buffer holding the file
/// as read; every Record points into it.
class LogStore {
public:
    LogStore() = default;
    LogStore(const LogStore&) = delete;
    LogStore& operator=(const LogStore&) = delete;
    LogStore(LogStore&&) = default;
    LogStore& operator=(LogStore&&) = default;

    /// Lines with "<CALL:" and a usable DXCC field, in file order, 0-based.
    std::vector<Record> allQso;
    /// The 1-based line of the log each allQso entry was read from (CR LF, LF and CR each
    /// end a line): what a list of QSOs shows, so that the user finds the record again.
    NumberRuns allQsoLine;
    /// allQso entries whose entity is not deleted; see currentQso().
    NumberRuns currentIndex;
    /// Lines with "<CALL:" but no usable DXCC field, in file order: views into the texts
    /// taken, like the records, so that these lines are not held twice.
    std::vector<std::string_view> unknownQsoLines;
    std::int64_t unknownQsoCount = 0;
    /// The unknown lines, each followed by CR LF.
    std::string unknownQsoText() const {
        std::size_t size = 0;
        for (std::string_view l : unknownQsoLines) size += l.size() + 2;
        std::string text;
        text.reserve(size);
        for (std::string_view l : unknownQsoLines) {
            text.append(l);
            text.append("\r\n");
        }
        return text;
    }
    /// Every operator and year value met while scanning, in order of first appearance.
    DistinctTally operatorList;
    DistinctTally yearList;

    /// The field values the scan read last; a later scan goes on from them.
    WalkState scanEnd;

    /// Where the first walk after the scan starts. The walks only read the store: each
    /// caller carries the walk state on from one walk to the next.
    const WalkState& loadedWalkState() const { return scanEnd; }

    std::int64_t allQsoCount() const { return static_cast<std::int64_t>(allQso.size()); }
    std::int64_t currentQsoCount() const { return static_cast<std::int64_t>(currentIndex.size()); }
    /// 1-based, as the current pass walks it: i from 1 to currentQsoCount().
    const Record& currentQso(std::int64_t i) const {
        return allQso[currentIndex[static_cast<std::size_t>(i - 1)]];
    }
    std::int64_t operatorCount() const { return operatorList.count(); }
    std::int64_t yearCount() const { return yearList.count(); }

    /// Takes a file's bytes; the records point into them. Used by the scanner. Texts taken
    /// earlier are kept, since their records stay in the store.
    void adoptText(TextBuffer text, std::size_t size) {
        m_texts.push_back(std::move(text));
        m_textSize += size;
    }
    /// Bytes of every text taken.
    std::size_t textSize() const { return m_textSize; }

    /// Drops every record, list, slot value and text: the store as before any scan.
    void discardLog() {
        allQso = {};
        allQsoLine = {};
        currentIndex = {};
        unknownQsoLines = {};
        unknownQsoCount = 0;
        operatorList.clear();
        yearList.clear();
        scanEnd = {};
        m_texts.clear();
        m_textSize = 0;
    }

private:
    std::vector<TextBuffer> m_texts;
    std::size_t m_textSize = 0;
};

}  // namespace tallyrig
