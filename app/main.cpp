#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "ui/application.h"
#include "main_window/first_log.h"
#include "main_window/main_window.h"
#include "store/settings.h"

namespace {

enum class Exit : int { Ok = 0, UsageOrNoDisplay = 2 };

constexpr const char* kUsage =
    "Usage: tallyrig [LOG]\n"
    "       tallyrig --help | --version\n"
    "\n"
    "Shows the QSO, award and QSL summaries of an ADIF logbook. Without LOG it opens the log\n"
    "chosen last with File, Open Logbook ADIF; with LOG it opens LOG, as if it had been chosen\n"
    "so and Tallyrig started again (it is then remembered as the log when Tallyrig closes).\n"
    "A log not written one record per line is offered for conversion.\n"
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
    std::fprintf(stderr, "tallyrig: %s\n", message.c_str());
    return static_cast<int>(Exit::UsageOrNoDisplay);
}

}  // namespace

int main(int argc, char** argv) {
    // These need no display: they are answered before Qt looks for one.
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--") break;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return static_cast<int>(Exit::Ok);
        }
        if (a == "--version") {
            std::fputs("tallyrig " TALLYRIG_VERSION "\n", stdout);
            return static_cast<int>(Exit::Ok);
        }
    }
    if (!haveDisplay(argc, argv)) {
        return fail("needs a display, and none is set (DISPLAY, WAYLAND_DISPLAY); without one, "
                    "tallyrig-report LOG prints the same summaries as text, or as JSON with --json");
    }

    QApplication app(argc, argv);  // takes Qt's own options out of argv
    QApplication::setApplicationName(QString::fromLatin1(tallyrig::kApplicationName));
    QApplication::setFont(tallyrig::appFont());

    std::string startLog;
    bool optionsEnd = false;
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!optionsEnd && a == QLatin1String("--")) {
            optionsEnd = true;
        } else if (!optionsEnd && a.size() > 1 && a.startsWith(QLatin1Char('-'))) {
            return fail("unknown option " + a.toStdString() + " (see tallyrig --help)");
        } else if (!startLog.empty()) {
            return fail("more than one LOG given (see tallyrig --help)");
        } else {
            // Kept in full, as the file dialog reports a choice.
            startLog = QFile::encodeName(QFileInfo(a).absoluteFilePath()).toStdString();
        }
    }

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
    if (!startLog.empty()) window.openAtStart(startLog);
    window.load();
    return app.exec();
}
