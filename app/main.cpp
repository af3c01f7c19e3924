#include <QApplication>
#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/command_line.h"
#include "ui/application.h"
#include "main_window/first_log.h"
#include "main_window/main_window.h"
#include "store/settings.h"

namespace {

constexpr std::string_view kProgram = "tallyrig";

constexpr const char* kUsage =
    "Usage: tallyrig [--cty FILE] [LOG]\n"
    "       tallyrig --help | --version\n"
    "\n"
    "Shows the QSO, award and QSL summaries of an ADIF logbook. Without LOG it opens the log\n"
    "chosen last with File, Open Logbook ADIF; with LOG it opens LOG, as if it had been chosen\n"
    "so and Tallyrig started again (it is then remembered as the log when Tallyrig closes).\n"
    "A log not written one record per line is offered for conversion.\n"
    "  --cty FILE  the country file (cty.csv form) that resolves callsigns; default\n"
    "              ~/.local/share/tallyrig/cty.csv (File, Use country file...) where there\n"
    "              is one, else /usr/share/hamradio-files/cty.csv\n"
    "Needs a display; without one, tallyrig-report LOG prints the same summaries.\n";

bool isEmpty(const char* value) {
    return value == nullptr || *value == '\0';
}

/// Whether Qt can be expected to find a display. A platform named on the command line or
/// in QT_QPA_PLATFORM (offscreen, vnc, ...) is taken at its word.
bool haveDisplay(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0) return true;
    }
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!isEmpty(platform) && std::strncmp(platform, "xcb", 3) != 0 &&
        std::strncmp(platform, "wayland", 7) != 0) {
        return true;
    }
    return !isEmpty(std::getenv("DISPLAY")) || !isEmpty(std::getenv("WAYLAND_DISPLAY"));
}

int fail(const std::string& message) {
    std::string err;
    const int status = tallyrig::failProgram(err, kProgram, message);
    std::fputs(err.c_str(), stderr);
    return status;
}

constexpr const char* kWithoutDisplay =
    "without one, tallyrig-report LOG prints the same summaries as text, or as JSON with --json";

/// While Qt opens the display, its complaints are held back: a display that is set but
/// cannot be reached must end in our one line and exit 2, where Qt would abort.
struct DisplayStart {
    static inline bool opening = true;
    static inline QtMessageHandler qtHandler = nullptr;
    static inline std::vector<std::pair<QtMsgType, QString>> held;
    static inline QByteArray firstComplaint;

    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (!opening) {
            qtHandler(type, context, text);
            return;
        }
        if (firstComplaint.isEmpty()) firstComplaint = text.section(QLatin1Char('\n'), 0, 0).toLocal8Bit();
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "tallyrig: cannot open the display (%s); %s\n",
                         firstComplaint.constData(), kWithoutDisplay);
            std::_Exit(tallyrig::exitStatus(tallyrig::ExitCode::Failure));
        }
        held.emplace_back(type, text);
    }

    /// The display is open: what Qt said meanwhile goes out as it would have.
    static void opened() {
        opening = false;
        const QMessageLogContext context;
        for (const auto& [type, text] : held) qtHandler(type, context, text);
        held.clear();
    }
};

}  // namespace

int main(int argc, char** argv) {
    // These need no display: they are answered before Qt looks for one, and before Qt
    // takes its own options out of the arguments.
    const std::vector<std::string> rawArgs(argv + 1, argv + argc);
    const tallyrig::Result<tallyrig::CommandLine> first =
        tallyrig::parseCommandLine(rawArgs, {}, kProgram, tallyrig::UnknownOptions::Keep);
    if (first.ok() && first->ask == tallyrig::CommandLine::Ask::Help) {
        return tallyrig::finishProgram(kProgram, tallyrig::exitStatus(tallyrig::ExitCode::Ok), kUsage, {});
    }
    if (first.ok() && first->ask == tallyrig::CommandLine::Ask::Version) {
        return tallyrig::finishProgram(kProgram, tallyrig::exitStatus(tallyrig::ExitCode::Ok),
                                       "tallyrig " TALLYRIG_VERSION "\n", {});
    }
    if (!haveDisplay(argc, argv)) {
        return fail(std::string("needs a display, and none is set (DISPLAY, WAYLAND_DISPLAY); ") +
                    kWithoutDisplay);
    }

    DisplayStart::qtHandler = qInstallMessageHandler(&DisplayStart::handle);
    QApplication app(argc, argv);  // takes Qt's own options out of argv
    DisplayStart::opened();
    QApplication::setApplicationName(QString::fromLatin1(tallyrig::kApplicationName));
    QApplication::setFont(tallyrig::appFont());

    // From argv, which Qt has left without its own options: the arguments it hands back as
    // QStrings lose the bytes of a file name that is not UTF-8.
    const tallyrig::StartLog start = tallyrig::startLogFromArguments(argc, argv);
    if (!start.error.empty()) return fail(start.error);
    const std::string& startLog = start.path;

    const std::string folder = tallyrig::applicationFolder();
    // A start script may name the log of a first start; an existing settings file wins.
    const char* firstLog = std::getenv(tallyrig::kFirstLogVariable);
    if (firstLog != nullptr && !folder.empty() && startLog.empty()) {
        const tallyrig::SeedResult seeded =
            tallyrig::seedSettings(folder + "/" + tallyrig::kSettingsFileName, firstLog);
        if (seeded.status == tallyrig::SeedStatus::WriteFailed) {
            std::fprintf(stderr, "tallyrig: %s\n", seeded.message.c_str());
        }
    }

    tallyrig::MainWindow window(folder);
    window.setPresetFolder(tallyrig::executableFolder());
    if (!startLog.empty()) window.openAtStart(startLog);
    if (start.countryFile) window.setCountryFile(*start.countryFile);
    window.load();
    return app.exec();
}
