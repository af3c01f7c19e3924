#pragma once

#include <QWidget>
#include <optional>
#include <string>

#include "awards/award_count.h"
#include "awards/award_needed.h"
#include "store/country_file.h"
#include "store/log_store.h"
#include "store/progress.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace tallyrig {

class GridView;

/// The needed check: a callsign, an optional band and mode group, and what a QSO would
/// bring to every award, answered as it is typed, from the award table's count for the
/// operator chosen when it opens (operatorItem). Calls resolve through the country file at
/// countryFilePath.
class NeededWindow : public QWidget {
    Q_OBJECT

public:
    NeededWindow(const LogStore& store, NeededCount counted, const std::string& operatorItem,
                 const std::string& countryFilePath, QWidget* parent = nullptr);

    /// The QSOs behind a slot of the answer worked and not confirmed, in log order.
    std::vector<std::uint32_t> qsosBehind(const NeededItem& item) const;

    /// The answer shown, once a valid callsign is in the box.
    const std::optional<NeededAnswer>& answer() const { return m_answer; }

private:
    void createControls();
    void layOut();
    void refresh();

    const LogStore& m_store;
    NeededCount m_counted;
    std::optional<CountryFile> m_countryFile;
    std::optional<NeededCheck> m_check;
    std::optional<NeededAnswer> m_answer;

    QLineEdit* m_callEdit = nullptr;       // Text1
    QComboBox* m_bandSelector = nullptr;   // Combo1
    QComboBox* m_modeSelector = nullptr;   // Combo2
    QLabel* m_hintLabel = nullptr;         // Label1: why the text is no callsign
    QLabel* m_entityLabel = nullptr;       // Label2: what the call resolves to
    QLabel* m_countryFileLabel = nullptr;  // Label3: the country file in use, with its date
    GridView* m_answerGrid = nullptr;      // MSFlexGrid1
};

}  // namespace tallyrig
