/*
 * Drives the main window: it reads a logbook into the store, counts it by band and mode for the
 * chosen operator, and opens further summaries from its menus and the year selector. Startup goes
 * through load(), which needs the settings before the log, the scanned log before the selectors,
 * and the selectors before the first count. Counting runs on a worker thread while a local event
 * loop keeps the window painting. The walk state in m_walk links the counts: one walk starts from
 * the state the previous one left, so that state is saved first wherever the QSOs behind a number
 * must be listed later. Summary windows hide this one and bring it back when they are destroyed. A
 * newly chosen log is only remembered here and is opened at the next start.
 */
#include "main_window/main_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <climits>
#include <exception>
#include <filesystem>
#include <thread>

#include "awards/award_table_window.h"
#include "awards/needed_window.h"
#include "awards/submission_window.h"
#include "awards/more_awards_window.h"
#include "band_mode/band_mode_cells.h"
#include "band_mode/mode_chart_window.h"
#include "continents/continent_window.h"
#include "convert/convert_log.h"
#include "awards/award_cells.h"
#include "main_window/award_timeline.h"
#include "store/country_file.h"
#include "timeline/timeline_window.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/qso_list_window.h"
#include "ui/grid_qsos.h"
#include "ui/grid_view.h"
#include "ui/twips.h"
#include "qsl/qsl_requested_window.h"
#include "qsl/qsl_summary_window.h"
#include "store/atomic_file.h"
#include "store/country_file.h"
#include "base/message_text.h"
#include "store/log_form.h"
#include "store/settings.h"
#include "callsigns/unique_callsign_command.h"
#include "unknown/unknown_qso_window.h"
#include "year/year_window.h"

namespace tallyrig {

namespace {

// 1440 twips make an inch, so at 96 dots per inch 6150 by 6000 twips come to 410 by 400 pixels.
constexpr int kWindowWidth = 6150;  // twips, as every place below
constexpr int kWindowHeight = 6000;
constexpr const char* kLoadingNotice = "QRX....Loading Logbook ADI";
constexpr const char* kFileNotFound = "File not found.Choose correct file and close/open Tallyrig";
constexpr const char* kRestartNotice = "Close/open Tallyrig";
constexpr const char* kConvert = "Convert";
constexpr const char* kOpenAsItIs = "Open as it is";
constexpr const char* kNotConverted = "The log was not converted; nothing was changed.";
constexpr const char* kWrittenElsewhere =
    "The log's folder cannot be written: the converted log was written where Tallyrig keeps its "
    "settings.";

// Gives back the raw bytes that addItems stored beside the shown text. The length is passed
// explicitly, so a zero byte inside an item does not cut it short; an index without data gives an
// empty string.
std::string itemBytes(const QComboBox* combo, int index) {
    const QByteArray bytes = combo->itemData(index).toByteArray();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void addItems(QComboBox* combo, const std::vector<std::string>& items) {
    for (const std::string& item : items) {
        // The bytes go along with the shown text: the count compares them, not the text.
        combo->addItem(logText(item), QByteArray(item.data(), static_cast<qsizetype>(item.size())));
    }
}

// A view, not a copy: it holds only while the LogText lives and its data is not replaced. The
// length comes from text.size, not from the size of the data buffer.
std::string_view bytesOf(const LogText& text) {
    return {text.data.data(), text.size};
}

// The last part of the path: "/logs/home.adi" gives "home.adi", and a path ending in a slash gives
// an empty string.
std::string fileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// QProgressBar counts in int while the walks count in 64 bits: 3000000000 becomes 2147483647 and
// -5 becomes 0.
int clampToInt(std::int64_t n) {
    return static_cast<int>(std::clamp<std::int64_t>(n, 0, INT_MAX));
}

// The parent owns the label. The palette is copied, changed and set back, so only the text colour
// differs from what the label would have anyway.
QLabel* label(QWidget* parent, const char* name, const QString& text, Qt::GlobalColor colour) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

}  // namespace

MainWindow::MainWindow() : MainWindow(applicationFolder()) {}

// Builds the window without reading anything; load() does that. The three calls keep their order:
// plugInSummaries enables the actions createMenus made and sets the state of the year items in the
// selector createControls made.
MainWindow::MainWindow(std::string appFolder) : m_appFolder(std::move(appFolder)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(kApplicationName));
    // CustomizeWindowHint drops the default title bar buttons, so only those named here are asked
    // for: a title, the system menu and the close button, with no minimise or maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(appFont());
    createControls();
    createMenus();
    plugInSummaries();
}

MainWindow::~MainWindow() {
    // Windows still open go with this one, without asking it to come back.
    for (const QPointer<QWidget>& w : m_summaries) {
        if (w == nullptr) continue;
        // Without this the destroyed handler of openSummary would run during the delete, erase
        // from m_summaries while this loop walks over it, and show a window that is being torn
        // down.
        disconnect(w, nullptr, this, nullptr);
        delete w.data();
    }
}

// The controls are children of the central widget and are deleted with it. Places are fixed, with
// no layout, so a control that grows has to be moved clear of its neighbours by hand.
void MainWindow::createControls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);
    const int width = twipsToPixels(kWindowWidth);

    m_bandModeGrid = new GridView(client);
    m_bandModeGrid->setObjectName(QStringLiteral("MSFlexGrid1"));
    // The list behind a cell comes from walking the log again with the selection and start state
    // that countBandModeAndShow saved. The functions read these members when a list is asked for,
    // so the list follows the latest count and not the one in force when the grid was made.
    offerGridQsos(m_bandModeGrid,
                  {&store,
                   [](std::size_t row, std::size_t column) {
                       return bandModeCellTallies(row, column);
                   },
                   [this](QsoCollector collector) {
                       return collectBandModeQsos(store, m_bandModeSelection, m_bandModeBefore,
                                                  std::move(collector));
                   },
                   {}});

    m_progressBar = new QProgressBar(client);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setGeometry(0, twipsToPixels(3700), width, twipsToPixels(225));

    // The selector row: labels as high as the selectors, their texts level with the items.
    m_operatorSelector = new QComboBox(client);
    m_operatorSelector->setObjectName(QStringLiteral("Combo1"));
    m_operatorSelector->setPlaceholderText(QStringLiteral("Operator"));
    const int rowHeight = m_operatorSelector->sizeHint().height();
    m_operatorSelector->setGeometry(twipsToPixels(900), twipsToPixels(4000), twipsToPixels(1800),
                                    rowHeight);
    // The activated signal comes from a choice by the user and not from setCurrentIndex, which is
    // why selectOperator and selectYear call their handlers themselves.
    connect(m_operatorSelector, &QComboBox::activated, this, &MainWindow::operatorChosen);

    m_yearSelector = new QComboBox(client);
    m_yearSelector->setObjectName(QStringLiteral("Combo2"));
    m_yearSelector->setPlaceholderText(QStringLiteral("Year"));
    m_yearSelector->setGeometry(twipsToPixels(2820), twipsToPixels(4000), twipsToPixels(1200),
                                rowHeight);
    connect(m_yearSelector, &QComboBox::activated, this, &MainWindow::yearChosen);
    // Tab goes from one selector to the other; the grid takes the focus only by a click.
    setTabOrder(m_operatorSelector, m_yearSelector);

    m_operatorCaption = label(client, "Label6", QStringLiteral("Operator:"), Qt::black);
    m_operatorCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_operatorCaption->setGeometry(twipsToPixels(120), twipsToPixels(4000), twipsToPixels(780),
                                   rowHeight);

    m_allOperatorLabel = label(client, "Label4", QStringLiteral("(All Operator)"), Qt::red);
    m_allOperatorLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_allOperatorLabel->setGeometry(twipsToPixels(4140), twipsToPixels(4000), twipsToPixels(1800),
                                    rowHeight);

    m_loadingNoticeLabel = label(client, "Label5", QString(), Qt::red);
    // The font has to be set before the geometry, because the height is measured from it.
    m_loadingNoticeLabel->setFont(appFont(9.75));
    m_loadingNoticeLabel->setAlignment(Qt::AlignCenter);
    m_loadingNoticeLabel->setGeometry(0, twipsToPixels(4400), width,
                                      QFontMetrics(m_loadingNoticeLabel->font()).height());

    m_unknownDxccLabel = label(client, "Label1", QString(), Qt::blue);
    m_unknownDxccLabel->setAlignment(Qt::AlignCenter);
    m_unknownDxccLabel->setGeometry(0, twipsToPixels(4750), width,
                                    QFontMetrics(m_unknownDxccLabel->font()).height());

    m_modeLegendLabel = label(client, "Label2", QString(), Qt::blue);
    m_modeLegendLabel->setAlignment(Qt::AlignCenter);
    m_modeLegendLabel->setGeometry(0, twipsToPixels(4950), width,
                                   QFontMetrics(m_modeLegendLabel->font()).height());
}

void MainWindow::createMenus() {
    auto addMenu = [this](const char* name, const char* caption) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(caption));
        menu->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    auto addItem = [](QMenu* menu, const char* name, const QString& caption) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    // Keys come through shortcuts alone: an "&" in a caption would change its text.
    auto addSummary = [this, addItem](QMenu* menu, const char* name, const char* caption,
                                      Summary which, const QKeySequence& keys = {}) {
        QAction* action = addItem(menu, name, QString::fromLatin1(caption));
        action->setShortcut(keys);
        // Stays disabled until setSummaryOpener stores a function under the same index; the order
        // of the enum therefore ties m_summaryActions to m_openers.
        action->setEnabled(false);
        const auto i = static_cast<std::size_t>(which);
        m_summaryActions[i] = action;
        connect(action, &QAction::triggered, this, [this, i] {
            // Looked up by index at the moment of the click, so an opener replaced later takes
            // effect without connecting the action again.
            if (m_openers[i]) m_openers[i]();
        });
    };

    QMenu* file = addMenu("mnuFile", "File");
    QAction* openLog = addItem(file, "mnuAll", QStringLiteral("Open Logbook ADIF"));
    openLog->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(openLog, &QAction::triggered, this, &MainWindow::chooseLog);
    QAction* useCountryFile = addItem(file, "mnuUseCountryFile", QStringLiteral("Use country file..."));
    connect(useCountryFile, &QAction::triggered, this, &MainWindow::chooseCountryFile);
    file->addSeparator();
    // Leaving by Exit remembers a new log choice as the close box does.
    QAction* exitNow = addItem(file, "mnuExit", QStringLiteral("Exit"));
    exitNow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(exitNow, &QAction::triggered, this, &MainWindow::close);

    QMenu* view = addMenu("mnuView", "View");
    QAction* chart = addItem(view, "mnuChart", QStringLiteral("Chart"));
    chart->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(chart, &QAction::triggered, this, &MainWindow::openModeChart);
    view->addSeparator();
    addSummary(view, "mnuAward", "Award summary", Summary::Award, Qt::CTRL | Qt::Key_1);
    addSummary(view, "mnuContinent", "Continent summary", Summary::Continent, Qt::CTRL | Qt::Key_2);
    addSummary(view, "mnuQSLReceived", "QSL summary", Summary::QslReceived, Qt::CTRL | Qt::Key_3);
    addSummary(view, "mnuQSLRequested", "QSL summary (requested)", Summary::QslRequested,
               Qt::CTRL | Qt::Key_4);
    addSummary(view, "mnuMoreAwards", "More awards", Summary::MoreAwards, Qt::CTRL | Qt::Key_5);
    addSummary(view, "mnuTimeline", "Timeline", Summary::Timeline, Qt::CTRL | Qt::Key_6);
    view->addSeparator();
    addSummary(view, "mnuUnique", "Total unique callsign (All operator)", Summary::UniqueCallsigns);
    view->addSeparator();
    addSummary(view, "mnuNeeded", "Needed check...", Summary::Needed, Qt::CTRL | Qt::Key_N);
    addSummary(view, "mnuSubmission", "DXCC submission list", Summary::Submission);

    QMenu* option = addMenu("mnuOption", "Option");
    addSummary(option, "mnuShowUnknown", "Show unknown QSOs", Summary::UnknownQsos);

    QMenu* help = addMenu("mnuHelp", "Help");
    // Only shows the program's name and version.
    addItem(help, "mnuVer", QStringLiteral("Tallyrig ver") + QStringLiteral(TALLYRIG_VERSION));
    QAction* about = addItem(help, "mnuAbout", QStringLiteral("About Tallyrig"));
    connect(about, &QAction::triggered, this, [this] { showMessage(this, aboutText()); });
}

// Worked out at each call and not cached, so a window opened later asks again after
// chooseCountryFile has run.
std::string MainWindow::countryFile() const {
    return countryFilePath(m_countryFileGiven);
}

// Loads the country file afresh each time. When that fails, the reason takes the place of the
// file's description, which makes the About box a quick way to see why entity names are absent.
QString MainWindow::aboutText() const {
    const Result<CountryFile> file = CountryFile::load(countryFile());
    const QString country = file.ok()
                                ? QStringLiteral("Country file: ") + logText(countryFileText(*file))
                                : QStringLiteral("No country file: ") + logText(file.status().message());
    return QString::fromLatin1(kApplicationName) + QStringLiteral(" ") +
           QStringLiteral(TALLYRIG_VERSION) + QStringLiteral("\n") + country;
}

void MainWindow::chooseCountryFile() {
    const QString chosen = chooseOpenFile(this);
    if (chosen.isEmpty()) return;
    const std::string target = userCountryFilePath();
    // An absent data folder becomes a Status like a failed install, so both end in the same
    // message below and nothing is written in the first case.
    const Status installed =
        target.empty() ? Status(StatusCode::Missing,
                                "there is no per-user data folder to keep it in (HOME is not set)")
                       : installCountryFile(QFile::encodeName(chosen).toStdString(), target);
    if (installed.ok()) {
        // The copy is the country file from now on, unless the command line named one.
        showMessage(this, QStringLiteral("The country file is now ") + logText(quotedName(target)),
                    m_countryFileGiven ? QStringLiteral("This run keeps the file given with --cty.")
                                       : QString());
        return;
    }
    showMessage(this, QStringLiteral("The country file was not changed."),
                logText(installed.message()));
}

void MainWindow::plugInSummaries() {
    // Each later window plugs in here with one line.
    setSummaryOpener(Summary::Award, [this] { openAwardSummary(); });
    setSummaryOpener(Summary::MoreAwards, [this] { openMoreAwards(); });
    setSummaryOpener(Summary::Continent, [this] { openContinentSummary(); });
    setSummaryOpener(Summary::QslReceived, [this] { openQslSummary(); });
    setSummaryOpener(Summary::QslRequested, [this] { openQslRequested(); });
    setSummaryOpener(Summary::Year, [this] { openYearSummary(); });
    // This window gets the store itself: no count runs here, and m_walk stays as it is.
    setSummaryOpener(Summary::UnknownQsos,
                     [this] { openSummary(new UnknownQsoWindow(store, m_appFolder)); });
    setSummaryOpener(Summary::Needed, [this] { openNeeded(); });
    setSummaryOpener(Summary::Submission, [this] { openSubmission(); });
    setSummaryOpener(Summary::UniqueCallsigns, [this] { countUniqueCallsigns(); });
    setSummaryOpener(Summary::Timeline, [this] { openTimeline(); });
}

// Stores the opener and brings the controls in line with it: an empty function disables the menu
// item again. The year summary has no menu item, so its action stays null and the items of the
// year selector are switched instead.
void MainWindow::setSummaryOpener(Summary which, std::function<void()> open) {
    const auto i = static_cast<std::size_t>(which);
    m_openers[i] = std::move(open);
    if (m_summaryActions[i] != nullptr) m_summaryActions[i]->setEnabled(bool(m_openers[i]));
    if (which == Summary::Year) enableYearItems();
}

void MainWindow::load() {
    if (m_loaded) return;
    // Set before any event is processed, so a second call returns at once, even one made from
    // within paintNow. A start that fails is therefore not tried again in this run.
    m_loaded = true;
    m_progressBar->move(0, twipsToPixels(3700));
    // The unknown QSO viewer fills itself from the store each time it opens.
    m_loadingNoticeLabel->setText(QString::fromLatin1(kLoadingNotice));
    setFixedSize(twipsToPixels(kWindowWidth), twipsToPixels(kWindowHeight));
    m_allOperatorLabel->move(m_allOperatorLabel->x(), twipsToPixels(4000));
    m_operatorCaption->move(m_operatorCaption->x(), twipsToPixels(4000));
    // Changing a window flag makes Qt hide a window that is already visible, so the show() below
    // has to come after this.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setUpGrid();
    centreOnScreen(this);
    show();
    m_unknownDxccLabel->move(0, twipsToPixels(4750));
    m_modeLegendLabel->setText(QString::fromLatin1(kModeLegend));
    m_modeLegendLabel->move(0, twipsToPixels(4950));
    // A big log takes a while to read: the notice has to be on the screen first.
    paintNow();

    // Sets logPath, logTitle and settingsPath, which the lines below depend on.
    loadSettings();
    LogText text;
    // The user has been told by now. The selectors stay empty and no count runs, but the window
    // remains, so another log can be chosen.
    if (!openLog(text)) return;
    // The bytes just read decide; a log in the form goes on as it always has, and so does
    // one the user chose to open as it is, while it stays as it was then.
    if (const LogForm form = checkLogForm(bytesOf(text));
        !form.ok() && !(readOpenAsItIs(settingsPath) == fileStamp(logPath))) {
        // When the log is converted, logPath and logTitle name the new file and text has been read
        // again from it, so the scan below takes the converted log. Otherwise text is untouched
        // and the original is scanned, which is why the outcome needs no look here.
        offerConversion(logPath, bytesOf(text), form, &text);
    }
    // Set after the offer, since a conversion changes logTitle.
    setWindowTitle(QString::fromLatin1(kApplicationName) + QStringLiteral("   ") +
                   logText(logTitle));
    paintNow();
    const Status scanned = scanReadLog(store, std::move(text), logPath);
    if (!scanned.ok()) {
        // As when the file cannot be opened: no log, and the caption without its name.
        setWindowTitle(QString::fromLatin1(kApplicationName));
        showMessage(this, QString::fromLatin1(kFileNotFound), logText(scanned.message()));
        return;
    }
    // The first count starts from this state, and fillSelectors starts that count by selecting
    // operator item 0, so the two lines cannot change places.
    m_walk = store.loadedWalkState();
    fillSelectors();
    show();
}

// Shows the header cells while the log is being read; showBandMode replaces them with the counted
// ones.
void MainWindow::setUpGrid() {
    m_bandModeGrid->setCells(bandModeHeaderGrid());
    m_bandModeGrid->setColumnWidthTwips(GridView::kAll, 1000);
    m_bandModeGrid->setRowHeightTwips(GridView::kAll, 240);
    m_bandModeGrid->setColumnAlignment(GridView::kAll, Qt::AlignCenter);
    // The grid ends at 3630, 70 twips above the progress bar at 3700. Inside it 15 rows of 240
    // take 3600, and 6 columns of 1000 take 6000 of the 6050.
    m_bandModeGrid->setSizeTwips(6050, 3630);
    m_bandModeGrid->moveTwips(0, 0);
}

// Waits until the window system has really exposed the window, for about half a second at most,
// since painting before that would leave nothing on the screen. User input is held back, so no
// click can start other work in the middle of load().
void MainWindow::paintNow() {
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() != nullptr && !windowHandle()->isExposed() && waited.elapsed() < 500) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    }
    repaint();
    // Lets the painted content and other pending events through before the caller starts its long
    // read.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::string MainWindow::settingsFile() const {
    // Without a folder to keep it in there is no settings file: reading gives the
    // defaults and writing reports the failure.
    return m_appFolder.empty() ? std::string() : m_appFolder + "/" + kSettingsFileName;
}

// Settings come from the preset file when there is one, but settingsPath stays the file that is
// written. A log given at the start overrides whichever choice was read.
void MainWindow::loadSettings() {
    settingsPath = settingsFile();
    m_presetPath = presetSettingsPath(m_appFolder, m_presetFolder);
    const LogChoice choice = readSettings(m_presetPath.empty() ? settingsPath : m_presetPath);
    logPath = choice.fileName;
    logTitle = choice.fileTitle;
    // Lets saveSettings write. Until the stored choice has been read, logPath is not the user's
    // choice and must not replace it.
    m_settingsRead = true;
    if (!m_startLog.empty()) useLog(m_startLog);
}

// Only takes effect when called before load(), which is where loadSettings reads it.
void MainWindow::openAtStart(std::string path) {
    m_startLog = std::move(path);
}

// Path and title are changed together here, so the caption and the stored settings name the same
// file.
void MainWindow::useLog(const std::string& path) {
    logPath = path;
    logTitle = fileName(path);
}

// Asks what to do with a log whose form is not accepted and carries it out. With a text given, as
// from load(), the converted log is read back into it for scanning; chooseLog passes null because
// its log opens only at the next start. A failure has been told to the user before this returns
// and leaves logPath, logTitle and text as they were.
MainWindow::Conversion MainWindow::offerConversion(const std::string& path,
                                                   std::string_view bytes, const LogForm& form,
                                                   LogText* text) {
    const std::string target = convertedLogPath(path);
    const QString question = QStringLiteral("\"%1\" is not written one record per line as Tallyrig "
                                            "reads it: %2.")
                                 .arg(logText(fileName(path)), logText(form.reason));
    const QString detail = QStringLiteral("Convert writes %1 and opens it; Open as it is "
                                          "counts the log as it stands, and is remembered for "
                                          "this file until it changes (File > Open Logbook ADIF "
                                          "offers the conversion again).")
                               .arg(logText(fileName(target)));
    // The answer is an index into the list of choices, so 0 is Convert; every other value counts
    // as opening the log as it is.
    const int answer = askChoice(this, question,
                                 {QString::fromLatin1(kConvert), QString::fromLatin1(kOpenAsItIs)},
                                 detail);
    if (answer != 0) {
        // Not remembered when the settings cannot be written: the offer then comes back,
        // and closing tells why the settings were not kept.
        if (!settingsPath.empty())
            (void)writeOpenAsItIs(settingsPath, fileStamp(path), m_presetPath);
        return Conversion::AsItIs;
    }

    // The whole converted log is held in memory first, so a conversion that fails part way writes
    // no file.
    std::string converted;
    std::string failure;
    if (!convertWithProgress(path, bytes, converted, failure)) {
        showMessage(this, QString::fromLatin1(kNotConverted), logText(failure));
        return Conversion::Failed;
    }
    // Beside the log, or where the program keeps its files when that folder is not ours to
    // write.
    std::string written = target;
    Status w = writeFileAtomically(written, converted);
    if (!w.ok() && !m_appFolder.empty()) {
        // The second try replaces the status only when it succeeds. When both fail, the code of
        // the first is kept and the messages are joined, so the user reads "first reason; second
        // reason".
        written = convertedLogPath(path, m_appFolder);
        const Status second = writeFileAtomically(written, converted);
        if (second.ok()) w = second;
        else w = Status(w.code(), w.message() + "; " + second.message());
    }
    if (!w.ok()) {
        showMessage(this, QString::fromLatin1(kNotConverted), logText(w.message()));
        return Conversion::Failed;
    }
    if (written != target) {
        showMessage(this, QString::fromLatin1(kWrittenElsewhere),
                    QStringLiteral("It is %1 in the folder %2.")
                        .arg(logText(fileName(written)), logText(m_appFolder)));
    }
    // From load() the path parameter refers to logPath itself, so after this call it names the new
    // file. Anything that needs the old path has to come earlier.
    useLog(written);
    if (text != nullptr) {
        // The log is read back as the next start reads it, with the memory of the old text
        // and of the conversion given back first.
        *text = LogText{};
        // The bytes parameter may be a view into the text just emptied and must not be read from
        // here on. Swapping with an empty string gives the memory back now, which clear() need not
        // do; a large log would otherwise be held twice while it is read.
        std::string().swap(converted);
        // A failure to read back is told but still counts as converted: the new file has been
        // written and is the chosen log from now on.
        if (const Status read = readLogFile(written, *text); !read.ok()) {
            showMessage(this, QString::fromLatin1(kFileNotFound), logText(read.message()));
        }
    }
    return Conversion::Converted;
}

// Runs the work on its own thread and returns only when it has ended, so callers may let it
// capture their locals by reference. Meanwhile the nested loop handles painting, timers and queued
// reports but no user input, so a click cannot start a second count. The work must not touch
// widgets; it tells how far it is through the function it is given.
void MainWindow::runOffThread(const std::function<void(const Progress&)>& work) {
    QEventLoop loop;
    // Written by the worker and read only after join(), which is what makes sharing it without a
    // lock sound.
    std::exception_ptr thrown;
    // Queued to this window, so the reports reach the bar in order and on its thread.
    const Progress report = [this](std::int64_t done, std::int64_t total) {
        // The numbers are captured by value because the call runs later, when the worker has gone
        // on.
        QMetaObject::invokeMethod(
            this, [this, done, total] { showProgress(done, total); }, Qt::QueuedConnection);
    };
    std::jthread worker([&] {
        try {
            work(report);
        } catch (...) {
            // An exception that left the thread function would end the program, so it is carried
            // over to the calling thread.
            thrown = std::current_exception();
        }
        // After every report: the loop ends once the bar has shown them all.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Work that ends before the loop starts does not leave it hanging: the quit is a queued event
    // and waits until the loop handles it. A direct call to quit() at that point would be lost.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    // The caller sees the exception as if it had done the work itself. It comes after the join, so
    // no thread still uses the caller's locals.
    if (thrown) std::rethrow_exception(thrown);
}

// The range goes first, because QProgressBar ignores a value outside the current range: with 0 to
// 100 still set, 5000 of 20000 would not show.
void MainWindow::showProgress(std::int64_t done, std::int64_t total) {
    m_progressBar->setRange(0, clampToInt(total));
    m_progressBar->setValue(clampToInt(done));
}

// Converts bytes into out on a worker thread. On false, failure holds the text for the user and
// out must not be used. The view behind bytes has to stay valid throughout, which it does because
// this call blocks until the worker is done.
bool MainWindow::convertWithProgress(const std::string& path, std::string_view bytes,
                                     std::string& out, std::string& failure) {
    // The converter tells how far it is often: the bar reads the latest on a timer.
    std::atomic<std::int64_t> done{0};
    // Atomic because the worker writes both while the timer below reads them on the window's
    // thread.
    std::atomic<std::int64_t> total{static_cast<std::int64_t>(bytes.size())};
    ConvertResult result;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&] {
        // Until the converter tells how far it is, the bar shows that it is busy.
        if (done <= 0) {
            // An empty range from 0 to 0 is how QProgressBar is told to show a busy indicator.
            m_progressBar->setRange(0, 0);
        } else {
            m_progressBar->setRange(0, clampToInt(total));
            m_progressBar->setValue(clampToInt(done));
        }
    });
    // The timer belongs to this thread and fires only because runOffThread keeps an event loop
    // running here.
    tick.start(30);
    runOffThread([&](const Progress&) {
        try {
            // Without a country file the log is still worth converting, unfilled.
            const Result<CountryFile> countries = CountryFile::load(countryFile());
            // The converter gets a pointer into countries, which therefore has to live until the
            // call returns; null means that no country file could be loaded.
            result = convertLogText(bytes, out, countries.ok() ? &*countries : nullptr,
                                    [&](std::int64_t d, std::int64_t t) {
                                        done = d;
                                        total = t;
                                    });
        } catch (const std::exception&) {
            // bad_alloc, or length_error for a string past its limit.
            out.clear();
            // Turned into a result here, so running out of memory reaches the user like any other
            // failed conversion instead of being rethrown by runOffThread.
            result = ConvertResult{};
            result.status = AdiStatus::OutOfMemory;
            result.problem = "the log is too large for the memory available";
        }
    });
    tick.stop();
    // Also ends the busy indicator, which would go on if the last tick had set the empty range.
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    if (!result.ok()) {
        failure = convertFailureText(path, result);
        return false;
    }
    return true;
}

// On false the user has already been told, so the caller just stops.
bool MainWindow::openLog(LogText& text) {
    const Status result = readLogFile(logPath, text);
    if (result.ok()) return true;
    showMessage(this, QString::fromLatin1(kFileNotFound), logText(result.message()));
    return false;
}

void MainWindow::fillSelectors() {
    m_operatorSelector->clear();
    addItems(m_operatorSelector, operatorItems(store));
    // This runs the first band and mode count and so shows the first numbers.
    selectOperator(0);
    m_yearSelector->clear();
    addItems(m_yearSelector, yearItems(store));
    // Has to follow addItems, because newly added items are enabled whether or not there is a year
    // summary to open.
    enableYearItems();
    // Item 0 is "Year", so this only sets yearItem and starts no second count.
    selectYear(0);
}

void MainWindow::enableYearItems() {
    // A year can be picked once the year summary exists; item 0 is "Year" itself.
    auto* model = qobject_cast<QStandardItemModel*>(m_yearSelector->model());
    // A combo box holds a QStandardItemModel unless it is given another model; with a different
    // one the items are left as they are.
    if (model == nullptr) return;
    const bool enabled = bool(m_openers[static_cast<std::size_t>(Summary::Year)]);
    for (int i = 1; i < model->rowCount(); ++i) model->item(i)->setEnabled(enabled);
}

// Selects and counts in one step, even when the item is already the current one. An index out of
// range, such as 0 while the selector is empty, does nothing.
void MainWindow::selectOperator(int index) {
    if (index < 0 || index >= m_operatorSelector->count()) return;
    m_operatorSelector->setCurrentIndex(index);
    operatorChosen(index);
}

void MainWindow::operatorChosen(int index) {
    if (index < 0 || index >= m_operatorSelector->count()) return;
    // The count goes by the stored bytes and not by the shown text, which has been through a
    // conversion for display.
    operatorItem = itemBytes(m_operatorSelector, index);
    countBandModeAndShow();
}

void MainWindow::selectYear(int index) {
    if (index < 0 || index >= m_yearSelector->count()) return;
    m_yearSelector->setCurrentIndex(index);
    yearChosen(index);
}

void MainWindow::yearChosen(int index) {
    if (index < 0 || index >= m_yearSelector->count()) return;
    yearItem = itemBytes(m_yearSelector, index);
    // Back on "Year" the selection carries no year any more. The main table is not counted again,
    // and no window opens.
    if (yearItem == "Year") return;
    const auto& open = m_openers[static_cast<std::size_t>(Summary::Year)];
    if (!open) return;
    // The year summary covers all operators: the main summary follows suit.
    selectOperator(0);
    // By now the main table has been counted again. Picking "2019" sets yearItem to "2019", counts
    // operator item 0 with that year in the selection, and only then opens the year window, whose
    // walk goes on from the state that count left.
    open();
}

void MainWindow::resetYearSelector() {
    selectYear(0);
}

// Built anew from the two chosen items at each call. The heading "Year" and an empty item both
// mean no year, while "2019" sets the year to "2019".
Selection MainWindow::selection() const {
    Selection s = Selection::fromOperatorItem(operatorItem);
    if (!yearItem.empty() && yearItem != "Year") s.year = yearItem;
    return s;
}

void MainWindow::countBandModeAndShow() {
    Walked<BandModeSummary> summary;
    // Start state and selection are saved before the walk, because m_walk is overwritten after it.
    // Together they let the grid list the very QSOs behind its numbers.
    m_bandModeBefore = m_walk;
    m_bandModeSelection = selection();
    // The worker reads m_walk and the chosen items directly. That holds because user input is held
    // back while it runs and m_walk is assigned only after it has ended.
    runOffThread([&](const Progress&) { summary = bandModeSummary(store, selection(), m_walk); });
    m_walk = std::move(summary.after);
    // Kept for openModeChart, which draws from it without walking the log again.
    bandModeTally = summary.tally.tally;
    show();
    showBandMode(summary.tally);
}

void MainWindow::showBandMode(const BandModeSummary& summary) {
    m_bandModeGrid->setCells(summary.grid);
    m_unknownDxccLabel->setText(logText(summary.unknownLine));
    // The loading notice goes with the first numbers shown; later counts find it empty already.
    m_loadingNoticeLabel->clear();
    setWindowTitle(logText(summary.caption));
    show();
}

void MainWindow::openAwardSummary() {
    const Selection chosen = selection();
    // Copied because the award window may walk again long after m_walk has moved on, and its lists
    // must start where its counts started.
    const WalkState before = m_walk;
    Walked<AwardSummary> summary;
    runOffThread([&](const Progress& progress) {
        summary = awardSummary(store, chosen, before, progress);
    });
    // The awards beside the table's, for its progress, over the records it counted; a walk
    // of the whole log too, so off the window's thread like the others.
    auto countMore = [this, chosen, before](const AwardTally& counted) {
        MoreAwardsTally more;
        runOffThread([&](const Progress&) { more = moreAwardsBeside(store, chosen, before, counted); });
        return more;
    };
    m_walk = std::move(summary.after);
    auto* table = new AwardTableWindow(std::move(summary.tally), chosen, countMore);
    table->countryFilePath = countryFile();
    table->listQsosFrom(store, before);
    openSummary(table);
}

void MainWindow::openNeeded() {
    const Selection chosen = selection();
    Walked<NeededCount> counted;
    runOffThread([&](const Progress& progress) {
        counted = countNeeded(store, chosen, m_walk, progress);
    });
    // The new state can be moved in only now, as the walk above read the old one from m_walk.
    m_walk = std::move(counted.after);
    openSummary(new NeededWindow(store, std::move(counted.tally), operatorItem, countryFile()));
}

void MainWindow::openSubmission() {
    const Selection chosen = selection();
    const WalkState before = m_walk;
    // Loaded before the walk, and it outlives it, because the worker is given a pointer into it.
    // Without a readable file the pointer is null and the list is made without names.
    const Result<CountryFile> names = CountryFile::load(countryFile());
    Walked<SubmissionList> first;
    runOffThread([&](const Progress&) {
        first = dxccSubmission(store, chosen, before, SubmissionScope::Mixed,
                               names.ok() ? &*names : nullptr);
    });
    m_walk = std::move(first.after);
    // The window receives the state from before the walk and not the new m_walk, so a list it
    // makes later can start from the same point as the first.
    openSummary(new SubmissionWindow(store, std::move(first.tally), chosen, before, operatorItem,
                                     countryFile()));
}

void MainWindow::openMoreAwards() {
    const Selection chosen = selection();
    Walked<MoreAwardsSummary> summary;
    runOffThread([&](const Progress& progress) {
        summary = moreAwardsSummary(store, chosen, m_walk, progress);
    });
    // Nothing here needs the earlier state again, as this window is given no QSO lists to collect.
    m_walk = std::move(summary.after);
    auto* window = new MoreAwardsWindow(std::move(summary.tally), chosen);
    window->countryFilePath = countryFile();
    openSummary(window);
}

void MainWindow::openTimeline() {
    const Selection chosen = selection();
    const WalkState before = m_walk;
    // Entities go without names where the country file cannot be read. The file and the
    // progress stay with the window, for the lists of QSOs it opens.
    auto countryFile = std::make_shared<std::optional<CountryFile>>();
    // Shared, because both the counting below and the value opener use it, and the opener is
    // called after this method has returned.
    auto progress = std::make_shared<std::vector<AwardProgress>>();
    Walked<TimelineSource> timelines;
    runOffThread([&](const Progress& told) {
        if (Result<CountryFile> read = CountryFile::load(std::string(kDefaultCountryFile));
            read.ok()) {
            *countryFile = std::move(read).value();
        }
        timelines = countAwardTimelines(store, chosen, before,
                                        countryFile->has_value() ? &**countryFile : nullptr, told,
                                        progress.get());
    });
    m_walk = std::move(timelines.after);
    auto* window = new TimelineWindow(store, std::move(timelines.tally), chosen.operatorItem());
    // A value of the list: its QSOs in that column, as the progress lists them.
    window->setValueOpener([this, window, chosen, before, countryFile, progress](
                               const TimelineAward&, std::size_t column, const std::string& value) {
        // Guards the lookup below: an award without an entry in the progress list opens nothing.
        if (window->award() >= progress->size()) return;
        const AwardProgress& p = (*progress)[window->award()];
        // Only the first loggedRows rows are searched, and the first row with the chosen value
        // wins. A value found in none of them opens no list.
        for (std::size_t row = 0; row < p.loggedRows; ++row) {
            if (p.rows[row].value != value) continue;
            // Walks the log again from the state the timelines were counted from, so the listed
            // QSOs agree with the timeline.
            QsoList list = collectProgressQsos(store, chosen, before, p, row, column);
            // The list window gets a pointer into the shared country file, which the opener keeps
            // alive along with the timeline window.
            QsoListWindow::open(window, store, std::move(list),
                                countryFile->has_value() ? &**countryFile : nullptr,
                                {progressCellCaption(p, row, column),
                                 progressCellTallies(p, column).noun});
            return;
        }
    });
    openSummary(window);
}

void MainWindow::countUniqueCallsigns() {
    UniqueCallsigns counted;
    runOffThread([&](const Progress& progress) {
        // The namespace is needed: the bare name would find this method, which hides the free
        // function. The count neither reads nor changes m_walk, so later summaries go on as if it
        // had not run.
        counted = tallyrig::countUniqueCallsigns(store, progress);
    });
    showUniqueCallsigns(this, counted);
    // Back to 0 once the count has been read.
    showProgress(0, store.allQsoCount());
}

void MainWindow::openContinentSummary() {
    Walked<ContinentSummary> summary;
    const WalkState before = m_walk;
    runOffThread([&](const Progress&) { summary = continentSummary(store, selection(), before); });
    m_walk = std::move(summary.after);
    auto* window = new ContinentWindow(summary.tally, operatorItem);
    // Uses the same selection and start state as the count, so the lists behind the cells match
    // the numbers shown.
    window->listQsosFrom(store, selection(), before);
    openSummary(window);
}

void MainWindow::openQslSummary() {
    // Without a chosen log there is nothing to count, so the menu item does nothing.
    if (logPath.empty()) return;
    // The walk runs first, with this window and its progress bar still in view.
    Walked<QslSummary> summary;
    const WalkState before = m_walk;
    runOffThread([&](const Progress& progress) {
        summary = qslSummary(store, selection(), before, progress);
    });
    m_walk = std::move(summary.after);
    auto* window = new QslSummaryWindow(summary.tally);
    window->listQsosFrom(store, selection(), before);
    openSummary(window);
}

void MainWindow::openQslRequested() {
    if (logPath.empty()) return;
    hide();  // before the walk, which shows no progress
    Walked<QslRequestedSummary> summary;
    const WalkState before = m_walk;
    runOffThread(
        [&](const Progress&) { summary = qslRequestedSummary(store, selection(), before); });
    // This window is already hidden here; openSummary hides it once more without effect and
    // arranges for it to come back.
    m_walk = std::move(summary.after);
    auto* window = new QslRequestedWindow(summary.tally);
    window->listQsosFrom(store, selection(), before);
    openSummary(window);
}

void MainWindow::openYearSummary() {
    Walked<YearSummary> summary;
    const WalkState before = m_walk;
    runOffThread([&](const Progress&) { summary = yearSummary(store, selection(), before); });
    m_walk = std::move(summary.after);
    // The callback puts the year selector back on "Year", which drops the year from later
    // selections. It does not count the main table again.
    auto* window = new YearSummaryWindow(summary.tally, yearItem, [this] { resetYearSelector(); });
    window->listQsosFrom(store, selection(), before);
    openSummary(window);
}

// The returned function may outlive the window and then does nothing. It touches the progress bar
// directly on the calling thread, unlike the reports of runOffThread, so it is only for use on the
// window's own thread.
Progress MainWindow::progress() {
    QPointer<MainWindow> self = this;
    return [self](std::int64_t done, std::int64_t total) {
        if (self != nullptr) self->showProgress(done, total);
    };
}

// Takes over a window made with new: it deletes itself when closed, and that brings this window
// back. A null pointer leaves everything as it is, so this window is not hidden with nothing to
// replace it.
void MainWindow::openSummary(QWidget* w) {
    if (w == nullptr) return;
    w->setAttribute(Qt::WA_DeleteOnClose);
    // Closing it brings this window back; it must not end the program meanwhile.
    w->setAttribute(Qt::WA_QuitOnClose, false);
    closeOnEscape(w);
    m_summaries.emplace_back(w);
    // When destroyed is emitted, Qt has already cleared the guarded pointers to the object, so the
    // entry is found by being null. The captured pointer is compared as an address only and must
    // not be dereferenced here.
    connect(w, &QObject::destroyed, this, [this, w] {
        std::erase_if(m_summaries, [w](const QPointer<QWidget>& p) { return p == w || !p; });
        show();
    });
    hide();
    w->show();
}

// Remembers a log for the next start; the counts on the screen stay those of the log already read.
// The conversion is offered even for a log that was opened as it is before, which is how the user
// gets back to that question.
void MainWindow::chooseLog() {
    const QString path = chooseOpenFile(this);
    // A cancelled dialog keeps the log that was chosen before.
    if (path.isEmpty()) return;
    // Paths are kept in the encoding of the file system and not as display text, so a name with
    // unusual characters still opens.
    const QByteArray fullPath = QFile::encodeName(path);
    const std::string chosen(fullPath.constData(), static_cast<std::size_t>(fullPath.size()));
    // The same offer as at start; a file that cannot be read is stored as ever, and the
    // next start tells why.
    LogText text;
    const LogForm form =
        readLogFile(chosen, text).ok() ? checkLogForm(bytesOf(text)) : LogForm{};
    if (!form.ok()) {
        switch (offerConversion(chosen, bytesOf(text), form, nullptr)) {
            case Conversion::Converted:
                showMessage(this, QString::fromLatin1(kRestartNotice));
                // offerConversion has already made the converted file the chosen log; going on
                // would put the unconverted one back.
                return;
            case Conversion::Failed:
                // The reason has been told, and the log chosen before stays in force.
                return;
            case Conversion::AsItIs:
                break;
        }
    }
    useLog(chosen);
    showMessage(this, QString::fromLatin1(kRestartNotice));
}

void MainWindow::openModeChart() {
    if (logPath.empty()) return;
    // Draws the tally of the last band and mode count for the current operator, so no walk is
    // needed and m_walk stays as it is.
    openSummary(new ModeChartWindow(bandModeTally, operatorItem));
}

// Reached by the close box and by Exit alike. The summary windows go first, so none is left open
// after the main window has gone.
void MainWindow::closeEvent(QCloseEvent* event) {
    closeSummaries();
    saveSettings();
    event->accept();
}

void MainWindow::closeSummaries() {
    for (const QPointer<QWidget>& w : m_summaries) {
        if (w == nullptr) continue;
        // This window is on its way out: it must not come back when they go.
        disconnect(w, nullptr, this, nullptr);
        // Closing also deletes the window, as openSummary asked for. With the connection cut,
        // m_summaries is not changed by that while the loop runs.
        w->close();
    }
    m_summaries.clear();
}

void MainWindow::saveSettings() {
    // A window closed before load() has read the settings has no log choice of its own, and
    // writing would replace the stored one with empty names.
    if (!m_settingsRead) return;
    settingsPath = settingsFile();
    // A failed write is not told (the program is closing); the old file stays as it was.
    (void)writeSettings(settingsPath, {logPath, logTitle}, m_presetPath);
}

}  // namespace tallyrig
