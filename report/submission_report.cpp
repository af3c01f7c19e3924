/*
 * Renders one submission list either as a single JSON line or as readable text, with both forms
 * walking the columns in list order and the slots within each. Nothing is sorted or counted here:
 * the column counts come ready in the list, and the closing total from submissionTotals. Both
 * forms test lineOf before calling it, since calling an empty std::function throws.
 */
#include "report/submission_report.h"

#include <algorithm>
#include <vector>

#include "report/json_line.h"

namespace tallyrig {

namespace {

// Both flags give "LoTW, card", paper alone gives "card", and neither gives an empty cell.
std::string confirmedBy(const SubmissionQso& q) {
    return q.lotw && q.paper ? "LoTW, card" : q.lotw ? "LoTW" : q.paper ? "card" : "";
}

}  // namespace

std::string submissionJson(const SubmissionList& list, const RecordLine& lineOf) {
    JsonLine json;
    json.open('{').field("scope", submissionScopeName(list.scope)).open("columns", '[');
    for (const SubmissionColumn& column : list.columns) {
        json.open('{')
            .field("column", column.column)
            .field("granted", column.granted)
            .field("submitted", column.submitted)
            .field("ready", column.ready)
            .open("slots", '[');
        for (const SubmissionSlot& slot : column.slotList) {
            const SubmissionQso& q = slot.qso;
            json.open('{')
                .field("value", slot.value)
                .field("name", slot.name)
                .field("status", submissionStatusText(slot.status))
                .open("qso", '{');
            // Without lineOf the key is left out altogether, not written as a null or zero.
            if (lineOf) json.field("line", lineOf(q.record));
            json.field("call", q.call)
                .field("date", q.date)
                .field("band", q.band)
                .field("mode", q.mode)
                .field("lotw", q.lotw)
                .field("paper", q.paper)
                .close('}')
                .close('}');
        }
        json.close(']').close('}');
    }
    return std::move(json.close(']').close('}')).line();
}

std::string submissionText(const SubmissionList& list, const RecordLine& lineOf) {
    std::string out =
        "DXCC submission list (" + std::string(submissionScopeName(list.scope)) + ")\n";
    for (const SubmissionColumn& column : list.columns) {
        out += "\n" + column.column + ": granted " + std::to_string(column.granted) +
               ", submitted " + std::to_string(column.submitted) + ", ready " +
               std::to_string(column.ready) + "\n";
        std::vector<std::vector<std::string>> rows;
        for (const SubmissionSlot& slot : column.slotList) {
            const SubmissionQso& q = slot.qso;
            // Each row has the same nine cells, the last one empty without lineOf, so one widths
            // vector fits them all.
            rows.push_back({slot.value, slot.name, std::string(submissionStatusText(slot.status)),
                            q.call, q.date, q.band, q.mode, confirmedBy(q),
                            lineOf ? "line " + std::to_string(lineOf(q.record)) : ""});
        }
        std::vector<std::size_t> widths;
        for (const auto& row : rows) {
            // The first row makes this nine zeros; for later rows the resize changes nothing and
            // keeps the widths found so far.
            widths.resize(row.size());
            for (std::size_t i = 0; i < row.size(); ++i)
                widths[i] = std::max(widths[i], row[i].size());
        }
        for (const auto& row : rows) {
            std::string line = " ";
            for (std::size_t i = 0; i < row.size(); ++i) {
                line += " " + row[i];
                // Pads to the widest cell plus one blank, and the next cell brings another: with
                // width 4, a cell of 1 byte gets 4 blanks here. The subtraction cannot wrap, as
                // widths[i] is the maximum over these rows.
                if (i + 1 < row.size()) line.append(widths[i] - row[i].size() + 1, ' ');
            }
            while (!line.empty() && line.back() == ' ') line.pop_back();
            out += line + "\n";
        }
    }
    out += "\ntotal: " + submissionTotals(list) + "\n";
    return out;
}

}  // namespace tallyrig
