#include "qsl/qsl_requested.h"

#include "qsl/qsl_summary.h"
#include "qsl/qsl_text.h"

namespace tallyrig {

std::array<std::pair<std::string_view, std::string_view>, 10> QslRequestedSheet::labels() const {
    return {{
        {"Label2", totalQso},
        {"Label4", requested},
        {"Label7", sase},
        {"Label10", oqrs},
        {"Label18", lotwSent},
        {"Label20", lotwRcvd},
        {"Label5", requestedShare},
        {"Label8", saseShare},
        {"Label11", oqrsShare},
        {"Label21", lotwRcvdShare},
    }};
}

QslRequestedSheet qslRequestedSheet(const QslTally& t, std::int64_t allQsoCount,
                                    const std::string& selectedOperator) {
    const std::int64_t oqrs = t.qslSent - t.qslRcvd;
    QslRequestedSheet s;
    s.caption = qslCaption(selectedOperator);
    s.totalQso = numberText(allQsoCount);
    s.requested = numberText(t.qslSent);
    s.sase = numberText(t.qslRcvd);
    s.oqrs = numberText(oqrs);
    s.lotwSent = numberText(t.lotwSent);
    s.lotwRcvd = numberText(t.lotwRcvd);
    s.requestedShare = percentText(t.qslSent, allQsoCount);
    s.saseShare = percentText(t.qslRcvd, t.qslSent);
    s.oqrsShare = percentText(oqrs, t.qslSent);
    s.lotwRcvdShare = percentText(t.lotwRcvd, t.lotwSent);
    return s;
}

OqrsSplit oqrsSplit(std::string_view oqrsLabel, std::string_view typed) {
    const double buro = readNumber(typed);
    const double oqrs = readNumber(oqrsLabel);
    OqrsSplit split;
    split.direct = numberText(oqrs - buro);
    split.directShare = percentText(readNumber(split.direct), oqrs);
    split.buroShare = percentText(buro, oqrs);
    return split;
}

QslRequestedSummary qslRequestedSummary(LogStore& store, const Progress& /*progress*/) {
    QslRequestedSummary summary;
    if (store.selectedOperator == "All") {
        CheckQSL2(store, summary.tally);
    } else {
        CheckQSL_22(store, summary.tally);
    }
    summary.sheet = qslRequestedSheet(summary.tally, store.allQsoCount(), store.selectedOperator);
    return summary;
}

}  // namespace tallyrig
