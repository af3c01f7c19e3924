#pragma once

#include <QWidget>

#include "qsl/qsl_requested.h"
#include "store/log_store.h"

class QLabel;
class QLineEdit;

namespace tallyrig {

/// Form12: the paper QSL counts read as requests (requested, SASE, OQRS) and the LoTW
/// counts, counted once while it opens. The bureau share of the OQRS requests is typed
/// into Text1, which splits them into direct and bureau.
class QslRequestedWindow : public QWidget {
    Q_OBJECT

public:
    explicit QslRequestedWindow(LogStore& store, QWidget* parent = nullptr);

    /// The counts shown.
    QslTally tally;

private:
    void createControls();
    void CheckQSLShow2(const QslRequestedSheet& sheet);
    /// Text1's change: recomputes Label13, Label14 and Label16 from the texts shown.
    void Text1Change();

    QLabel* valueLabel(const char* name, int left, int top);
    QLabel* captionLabel(const char* name, const char* text, int left, int top, int width);

    QLabel* Label10 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label16 = nullptr;
    QLineEdit* Text1 = nullptr;
};

}  // namespace tallyrig
