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

    /// The counts shown.
    QslTally tally;

private:
    void createControls();
    void showSheet(const QslRequestedSheet& sheet);
    /// The change handler of the OQRS bureau box: recomputes the direct count and both
    /// shares from the texts shown.
    void oqrsBuroChanged();

    QLabel* valueLabel(const char* name, int left, int top);
    QLabel* captionLabel(const char* name, const char* text, int left, int top, int width);

    QLabel* m_oqrsLabel = nullptr;         // Label10
    QLabel* m_oqrsDirectLabel = nullptr;   // Label13
    QLabel* m_directShareLabel = nullptr;  // Label14
    QLabel* m_buroShareLabel = nullptr;    // Label16
    QLineEdit* m_oqrsBuroBox = nullptr;    // Text1
};

}  // namespace tallyrig
