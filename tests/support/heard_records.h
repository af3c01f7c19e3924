#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "store/record_sink.h"

namespace tallyrig {

/// A sink that keeps what it hears: per tally the records in the order told (which must be
/// record order) and the distinct values.
class HeardRecords : public RecordSink {
public:
    void take(std::size_t tally, std::uint32_t record, std::string_view value) override {
        std::vector<std::uint32_t>& heard = records[tally];
        EXPECT_TRUE(heard.empty() || heard.back() < record) << "tally " << tally;
        heard.push_back(record);
        values[tally].insert(std::string(value));
    }
    /// How many records tally took.
    std::int64_t count(std::size_t tally) {
        return static_cast<std::int64_t>(records[tally].size());
    }

    std::map<std::size_t, std::vector<std::uint32_t>> records;
    std::map<std::size_t, std::set<std::string>> values;
};

}  // namespace tallyrig
