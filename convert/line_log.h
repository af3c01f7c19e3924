#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/adi_parser.h"

namespace tallyrig {

class CountryFile;

/// The first line of every converted log: a short text and the header fields, then <EOH>.
std::string lineLogHeader();

/// Where a downloaded file's QSL_RCVD confirmations come from, read from its header.
enum class QslService { None, Lotw, Eqsl };

struct LineLogStats {
    std::int64_t records = 0;
    /// Line breaks inside values that became blanks.
    std::int64_t lineBreaks = 0;
    /// Records given a DXCC code from their callsign.
    std::int64_t entitiesFilled = 0;
    std::int64_t continentsFilled = 0;
    std::int64_t cqZonesFilled = 0;
    std::int64_t ituZonesFilled = 0;
    /// Records written without a usable DXCC code (none, empty or 0).
    std::int64_t withoutEntity = 0;
    /// MODE values that ADIF lists as a submode or an import-only mode, moved to their mode.
    std::int64_t modesMoved = 0;
    /// Records without a BAND given the band of their FREQ.
    std::int64_t bandsFilled = 0;
    /// Records of a LoTW or eQSL download whose QSL fields became that service's fields.
    std::int64_t serviceQsls = 0;
    QslService service = QslService::None;
    /// Adds the counts of another part of the same log (service is the log's, kept).
    LineLogStats& operator+=(const LineLogStats& o) {
        records += o.records;
        lineBreaks += o.lineBreaks;
        entitiesFilled += o.entitiesFilled;
        continentsFilled += o.continentsFilled;
        cqZonesFilled += o.cqZonesFilled;
        ituZonesFilled += o.ituZonesFilled;
        withoutEntity += o.withoutEntity;
        modesMoved += o.modesMoved;
        bandsFilled += o.bandsFilled;
        serviceQsls += o.serviceQsls;
        return *this;
    }
};

/// Writes the log in the form Tallyrig reads, record by record as a reading hands them over:
/// the header line, then one line per record ending in <EOR>, every line ended by CR LF.
/// Field names are upper-case (the eQSL flags keep their lower-case e), QSO_DATE carries :D
/// and no other field a type indicator, the values whose case ADIF leaves free are written
/// in the case the literal tests expect, zones as plain integers, and MODE as ADIF 3.1 writes
/// it. With a country file, missing or empty DXCC, CONT, CQZ and ITUZ fields are filled
/// from the callsign; a stored value is never changed.
class LineLogWriter : public AdiSink {
public:
    /// Starts out with the header line, unless headerLine is false (a part of a log).
    /// REQUIRES: out, stats and countryFile (when not null) outlive the writer.
    LineLogWriter(std::string& out, LineLogStats& stats, const CountryFile* countryFile = nullptr,
                  bool headerLine = true);

    /// The service of a download whose header was read by another writer.
    void setService(QslService service) { m_stats.service = service; }

    void header(const std::vector<AdiField>& fields) override;
    void record(const std::vector<AdiField>& fields) override;
    void restart() override;


private:
    struct Extra {
        std::string_view name;
        std::string_view value;
    };

    /// Fills what is missing; true when the record then has a usable DXCC code.
    bool fill(const std::vector<AdiField>& fields);
    bool hasEntity(const std::vector<AdiField>& fields) const;
    /// Writes a field at p, which has room for it; returns the end.
    char* writeField(char* p, std::string_view name, std::string_view value, std::uint8_t kind,
                     bool upperName);

    std::string& m_out;
    LineLogStats& m_stats;
    const CountryFile* m_countryFile;

    // Per record, kept to reuse their memory.
    std::vector<std::uint8_t> m_kinds;
    std::vector<std::string_view> m_values;  // the value to write, where it differs
    std::vector<std::string_view> m_names;   // the name to write, where it differs
    std::vector<Extra> m_extras;             // fields added at the end of the record
    std::string m_mode;                      // the MODE value, upper-case
    std::string m_modeLookedUp;              // the last MODE value looked up
    std::string_view m_modeFound;            // and what adifModeOf gave for it
    std::string m_scratch;                   // a value with its line breaks made blanks
    char m_numbers[4][12] = {};              // filled codes and zones, as text
};

/// The whole log as lineLogText writes it, for records already parsed.
std::string lineLogText(const std::vector<AdiRecord>& records, LineLogStats* stats = nullptr);

}  // namespace tallyrig
