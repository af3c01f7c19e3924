/*
 * Forms the texts of the requested-QSL sheet and splits its OQRS count into direct and bureau
 * parts. qslRequestedSummary runs countQsl, has qslRequestedSheet turn the tally into numbers and
 * shares, and passes the walk state on to its caller. oqrsSplit keeps no state and needs only the
 * two texts it is given.
 */
#include "qsl/qsl_requested.h"

#include "qsl/qsl_summary.h"
#include "qsl/qsl_text.h"

namespace tallyrig {

// The views point into this sheet's strings, so the sheet must outlive the array and stay
// unchanged while it is read.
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
                                    const std::string& operatorItem) {
    // With 120 sent and 45 received this is 75; it turns negative when more were received than
    // sent.
    const std::int64_t oqrs = t.qslSent - t.qslRcvd;
    QslRequestedSheet s;
    s.caption = qslCaption(operatorItem);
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
    // For an OQRS label of 80 and 20 typed, direct is 60, and the shares are taken as 60 of 80 and
    // 20 of 80.
    split.directShare = percentText(readNumber(split.direct), oqrs);
    split.buroShare = percentText(buro, oqrs);
    return split;
}

Walked<QslRequestedSummary> qslRequestedSummary(const LogStore& store, const Selection& selection,
                                                const WalkState& walk) {
    Walked<QslTally> counted = countQsl(store, selection, walk);
    QslRequestedSummary summary{
        qslRequestedSheet(counted.tally, store.allQsoCount(), selection.operatorItem()),
        counted.tally};
    return {std::move(summary), std::move(counted.after)};
}

}  // namespace tallyrig
