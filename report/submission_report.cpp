#include "report/submission_report.h"

#include <algorithm>
#include <vector>

#include "report/json_value.h"

namespace tallyrig {

namespace {

void member(std::string& out, std::string_view key, std::string_view text) {
    out += jsonQuote(key) + ":" + jsonQuote(text);
}

void member(std::string& out, std::string_view key, std::int64_t n) {
    out += jsonQuote(key) + ":" + std::to_string(n);
}

void member(std::string& out, std::string_view key, bool b) {
    out += jsonQuote(key) + ":" + (b ? "true" : "false");
}

std::string confirmedBy(const SubmissionQso& q) {
    return q.lotw && q.paper ? "LoTW, card" : q.lotw ? "LoTW" : q.paper ? "card" : "";
}

}  // namespace

std::string submissionJson(const SubmissionList& list, const RecordLine& lineOf) {
    std::string out = "{";
    member(out, "scope", submissionScopeName(list.scope));
    out += ",\"columns\":[";
    for (std::size_t c = 0; c < list.columns.size(); ++c) {
        const SubmissionColumn& column = list.columns[c];
        if (c > 0) out += ',';
        out += '{';
        member(out, "column", column.column);
        out += ',';
        member(out, "granted", column.granted);
        out += ',';
        member(out, "submitted", column.submitted);
        out += ',';
        member(out, "ready", column.ready);
        out += ",\"slots\":[";
        for (std::size_t s = 0; s < column.slotList.size(); ++s) {
            const SubmissionSlot& slot = column.slotList[s];
            const SubmissionQso& q = slot.qso;
            if (s > 0) out += ',';
            out += '{';
            member(out, "value", slot.value);
            out += ',';
            member(out, "name", slot.name);
            out += ',';
            member(out, "status", submissionStatusText(slot.status));
            out += ",\"qso\":{";
            if (lineOf) {
                member(out, "line", lineOf(q.record));
                out += ',';
            }
            member(out, "call", q.call);
            out += ',';
            member(out, "date", q.date);
            out += ',';
            member(out, "band", q.band);
            out += ',';
            member(out, "mode", q.mode);
            out += ',';
            member(out, "lotw", q.lotw);
            out += ',';
            member(out, "paper", q.paper);
            out += "}}";
        }
        out += "]}";
    }
    out += "]}\n";
    return out;
}

std::string submissionText(const SubmissionList& list, const RecordLine& lineOf) {
    std::string out = "DXCC submission list (" + std::string(submissionScopeName(list.scope)) + ")\n";
    for (const SubmissionColumn& column : list.columns) {
        out += "\n" + column.column + ": granted " + std::to_string(column.granted) +
               ", submitted " + std::to_string(column.submitted) + ", ready " +
               std::to_string(column.ready) + "\n";
        std::vector<std::vector<std::string>> rows;
        for (const SubmissionSlot& slot : column.slotList) {
            const SubmissionQso& q = slot.qso;
            rows.push_back({slot.value, slot.name, std::string(submissionStatusText(slot.status)),
                            q.call, q.date, q.band, q.mode, confirmedBy(q),
                            lineOf ? "line " + std::to_string(lineOf(q.record)) : ""});
        }
        std::vector<std::size_t> widths;
        for (const auto& row : rows) {
            widths.resize(row.size());
            for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
        }
        for (const auto& row : rows) {
            std::string line = " ";
            for (std::size_t i = 0; i < row.size(); ++i) {
                line += " " + row[i];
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
