#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "band_mode/band_mode_counter.h"
#include "store/log_scanner.h"
#include "store/log_store.h"
#include "store/progress.h"
#include "store/selection.h"

class QAction;
class QComboBox;
class QLabel;
class QProgressBar;

namespace tallyrig {

class GridView;
struct LogForm;

/// The commands whose windows plug into the main window. Each stays disabled until its
/// opener is set with MainWindow::setSummaryOpener.
enum class Summary {
    Award,            // View, "Award summary"
    Continent,        // View, "Continent summary"
    QslReceived,      // View, "QSL summary"; does nothing when logPath is empty
    QslRequested,     // View, "QSL summary (requested)"; likewise
    UniqueCallsigns,  // View, "Total unique callsign (All operator)"
    UnknownQsos,      // Option, "Show unknown QSOs"
    Year,             // a year picked in the year selector, after the operator is reset to "All"
    Needed,           // View, "Needed check..."
    Submission,       // View, "DXCC submission list"
    MoreAwards,       // View, "More awards"
    Timeline,         // View, "Timeline"
};
inline constexpr std::size_t kSummaryCount = 11;

/// Form1: the start-up window. It reads the settings and the log, shows the band/mode
/// summary, and opens every other window from its menus and selectors.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    /// Keeps its settings file in the program's application folder.
    MainWindow();
    /// Keeps its settings file in appFolder (tests give a temporary folder).
    explicit MainWindow(std::string appFolder);
    ~MainWindow() override;
    /// A folder with a preset Tallyrig.ini, read (and taken as the start of the first write)
    /// while appFolder holds none: the program's own, when it could not be written.
    void setPresetFolder(std::string folder) { m_presetFolder = std::move(folder); }

    /// The opening sequence: shows the window with its loading notice, reads the settings
    /// and the log, and shows the first summary. A log that cannot be read leaves an
    /// empty store and a message. Runs once.
    void load();

    /// Opens path in this run in place of the stored log, as if it had been chosen with
    /// "Open Logbook ADIF" before the start: the settings keep it when they are written.
    /// Call before load().
    void openAtStart(std::string path);

    /// The country file named on the command line (--cty FILE), which wins over the search.
    void setCountryFile(std::string path) { m_countryFileGiven = std::move(path); }
    /// The country file the windows and the conversion read: the one named, else the
    /// per-user cty.csv, else Debian's.
    std::string countryFile() const;
    /// The About box's text: the program, its version and the country file in use with its date.
    QString aboutText() const;

    /// The log, written once by load() and read by every summary.
    LogStore store;
    /// The band/mode count shown in the grid; the mode chart reads it.
    BandModeTally bandModeTally;

    /// The log this run reads, its name in the caption, and the file that remembers it.
    std::string logPath;
    std::string logTitle;
    std::string settingsPath;
    /// The selectors' choices as their items' bytes: "" before the log is loaded, then the
    /// operator ("All" or one) and the year ("Year" or one).
    std::string operatorItem;
    std::string yearItem;
    /// What the summaries count: the operator chosen, and the year chosen where there is one.
    Selection selection() const;

    /// Drives ProgressBar1, on this window's thread. The walks run on a worker and reach
    /// the bar through runOffThread.
    Progress progress();

    /// Shows w, a window without parent, in place of this one: w deletes itself when it
    /// is closed, and this window comes back then. Closing this window closes w.
    void openSummary(QWidget* w);

    /// Enables the command of a later window; open runs whenever the user gives it.
    void setSummaryOpener(Summary which, std::function<void()> open);

    /// Sets the year selector back to "Year", as the year summary does when it closes.
    void resetYearSelector();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Design: the controls, menus and texts the window has before it loads.
    void createControls();
    void createMenus();
    void plugInSummaries();

    // Steps of the opening sequence.
    void setUpGrid();
    void paintNow();
    void loadSettings();
    bool openLog(LogText& text);
    // A log not in the form (form is what checkLogForm found in bytes): the offer to convert
    // it. When Converted, logPath, logTitle and text (when given) are the converted
    // log's; otherwise nothing changed.
    enum class Conversion { AsItIs, Converted, Failed };
    Conversion offerConversion(const std::string& path, std::string_view bytes,
                               const LogForm& form, LogText* text);
    bool convertWithProgress(const std::string& path, std::string_view bytes, std::string& out,
                             std::string& failure);
    void useLog(const std::string& path);
    void fillSelectors();

    // The band/mode summary of the operator chosen: counted, then shown.
    void countBandModeAndShow();
    void showBandMode(const BandModeSummary& summary);
    // The summaries the openers count, each carrying the walk state on.
    void openContinentSummary();
    void openQslSummary();
    void openQslRequested();
    void openYearSummary();
    void openAwardSummary();
    void openMoreAwards();
    void openNeeded();
    void openSubmission();
    void openTimeline();
    void countUniqueCallsigns();
    // Runs work on a worker thread while this window keeps painting and holds back input;
    // each report of the Progress it is handed reaches ProgressBar1 in order. Returns when
    // work has, rethrowing what it threw.
    void runOffThread(const std::function<void(const Progress&)>& work);
    void showProgress(std::int64_t done, std::int64_t total);

    // Handlers.
    void selectOperator(int index);
    void operatorChosen(int index);
    void selectYear(int index);
    void yearChosen(int index);
    void chooseLog();
    void chooseCountryFile();
    void openModeChart();
    void closeSummaries();
    void saveSettings();
    std::string settingsFile() const;
    void enableYearItems();

    std::string m_appFolder;
    std::string m_presetFolder;
    std::string m_presetPath;  // the preset read at start, "" when the user's own was read
    std::string m_startLog;
    std::optional<std::string> m_countryFileGiven;
    // What the last walk left, where the next one starts: the load sets it.
    WalkState m_walk;
    // Where the band/mode count shown started, and for whom: its cells' lists walk again.
    WalkState m_bandModeBefore;
    Selection m_bandModeSelection;
    bool m_loaded = false;
    bool m_settingsRead = false;
    std::array<std::function<void()>, kSummaryCount> m_openers;
    std::array<QAction*, kSummaryCount> m_summaryActions{};
    std::vector<QPointer<QWidget>> m_summaries;

    GridView* m_bandModeGrid = nullptr;       // MSFlexGrid1
    QProgressBar* m_progressBar = nullptr;    // ProgressBar1
    QComboBox* m_operatorSelector = nullptr;  // Combo1
    QComboBox* m_yearSelector = nullptr;      // Combo2
    QLabel* m_unknownDxccLabel = nullptr;     // Label1
    QLabel* m_modeLegendLabel = nullptr;      // Label2
    QLabel* m_allOperatorLabel = nullptr;     // Label4
    QLabel* m_loadingNoticeLabel = nullptr;   // Label5
    QLabel* m_operatorCaption = nullptr;      // Label6
};

}  // namespace tallyrig
