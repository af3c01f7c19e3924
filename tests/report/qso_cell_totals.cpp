// Lists every counting cell of each log given, for all operators, the first operator and
// the last year, and prints the totals and any cell whose list does not match its number:
//   qso_cell_totals LOG...
// Not a test: a tool for trying the lists on logs of one's own.
#include <cstdio>
#include <string>

#include "store/log_scanner.h"
#include "tests/report/qso_cell_check.h"

int main(int argc, char** argv) {
    using namespace tallyrig;
    Checked total;
    int bad = 0;
    for (int i = 1; i < argc; ++i) {
        LogStore store;
        if (!loadLog(store, argv[i]).ok()) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            bad = 1;
            continue;
        }
        std::vector<ReportOptions> runs(1);
        const auto& operators = store.operatorList.entries();
        for (const std::string& op : operators) {
            if (op.empty()) continue;
            runs.emplace_back().operatorName = op;
            break;
        }
        if (store.yearList.count() > 0) runs.emplace_back().year = store.yearList.entries().back();
        for (const ReportOptions& options : runs) {
            const Checked c = checkEveryCell(store, options, 0);
            total.qsoCells += c.qsoCells;
            total.distinctCells += c.distinctCells;
            total.progressCells += c.progressCells;
            total.rows += c.rows;
            for (const std::string& m : c.mismatches) {
                std::printf("%s [%s %s]: %s\n", argv[i], options.operatorName.c_str(),
                            options.year.value_or("").c_str(), m.c_str());
                bad = 1;
            }
        }
    }
    std::printf(
        "%d logs: %zu QSO cells, %zu distinct cells, %zu progress cells, %zu rows listed, "
        "%s\n",
        argc - 1, total.qsoCells, total.distinctCells, total.progressCells, total.rows,
        bad ? "MISMATCHES" : "every list matches its number");
    return bad;
}
