#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/application.h"
#include "main_window/first_log.h"
#include "main_window/main_window.h"
#include "store/settings.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(tallyrig::kApplicationName));
    QApplication::setFont(tallyrig::appFont());

    const std::string folder = tallyrig::applicationFolder();
    // A start script may name the log of a first start; an existing settings file wins.
    const char* firstLog = std::getenv(tallyrig::kFirstLogVariable);
    if (firstLog != nullptr && !folder.empty()) {
        const tallyrig::SeedResult seeded =
            tallyrig::seedSettings(folder + "/" + tallyrig::kSettingsFileName, firstLog);
        if (seeded.status == tallyrig::SeedStatus::WriteFailed) {
            std::fprintf(stderr, "tallyrig: %s\n", seeded.message.c_str());
        }
    }

    tallyrig::MainWindow window(folder);
    window.setPresetFolder(tallyrig::executableFolder());
    window.load();
    return app.exec();
}
