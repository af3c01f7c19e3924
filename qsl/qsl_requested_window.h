#pragma once

#include <QWidget>

#include "qsl/qsl_requested.h"

class QLabel;
class QLineEdit;

namespace tallyrig {

/// Form12: the paper QSL counts read as requests (requested, SASE, OQRS) and the LoTW
/// counts, counted once while it opens. The bureau share of the OQRS requests is typed
/// into Text1, which splits them into direct and bureau.
class QslRequestedWindow : public QWidget {
    Q_OBJECT

public:
    /// Lays out summary, counted by its opener.
    explicit QslRequestedWindow(const QslRequestedSummary& summary, QWidget* parent = nullptr);

    /// Lets the sheet's counts list their QSOs (double click or "Show QSOs" on Total QSO,
    /// Requested QSL, SASE, LOTW_Sent and LOTW_Rcvd): the QSL count again on store, for
    /// selection, from before; the total is every record. store must outlive the window.
    void listQsosFrom(const LogStore& store, const Selection& selection, const WalkState& before);

    /// The counts shown.
    QslTally tally;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void showSheet(const QslRequestedSheet& sheet);
    /// The change handler of the OQRS bureau box: recomputes the direct count and both
    /// shares from the texts shown.
    void oqrsBuroChanged();

    QLabel* valueLabel(const char* name, int left, int top);
    /// The list of the figure that label shows, by its key in the report.
    void showQsos(QLabel* label);

    const LogStore* m_store = nullptr;  // set when the counts list their QSOs
    Selection m_selection;
    WalkState m_before;
    QLabel* captionLabel(const char* name, const char* text, int left, int top, int width);

    QLabel* m_oqrsLabel = nullptr;         // Label10
    QLabel* m_oqrsDirectLabel = nullptr;   // Label13
    QLabel* m_directShareLabel = nullptr;  // Label14
    QLabel* m_buroShareLabel = nullptr;    // Label16
    QLineEdit* m_oqrsBuroBox = nullptr;    // Text1
};

}  // namespace tallyrig
