#pragma once

#include <QWidget>
#include <optional>
#include <string>

#include "awards/dxcc_submission.h"
#include "store/country_file.h"
#include "store/log_store.h"
#include "store/progress.h"
#include "store/selection.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace tallyrig {

class GridView;

/// The DXCC submission list: per column of the chosen scope, the all-time slots confirmed
/// and not granted, ready or submitted, with the QSO to submit each with; Save as ADIF
/// writes those QSOs. first is the list of the first scope (mixed), counted as the award
/// table counts for selection from before; another scope counts again from there.
class SubmissionWindow : public QWidget {
    Q_OBJECT

public:
    SubmissionWindow(const LogStore& store, SubmissionList first, const Selection& selection,
                     const WalkState& before, const std::string& operatorItem,
                     const std::string& countryFilePath, QWidget* parent = nullptr);

    const SubmissionList& list() const { return m_list; }
    /// Writes the best QSOs of the list to path; false after showing why it could not.
    bool saveAdif(const QString& path);

private:
    void createControls();
    void layOut();
    void chooseScope(int index);
    void showList();

    const LogStore& m_store;
    Selection m_selection;
    WalkState m_before;
    std::optional<CountryFile> m_countryFile;
    SubmissionList m_list;

    QComboBox* m_scopeSelector = nullptr;  // Combo1
    QLabel* m_totalLabel = nullptr;        // Label1: granted, submitted, ready
    GridView* m_slotGrid = nullptr;        // MSFlexGrid1
    QPushButton* m_saveButton = nullptr;   // Command1: Save as ADIF
};

}  // namespace tallyrig
