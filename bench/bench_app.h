#pragma once

#include <QApplication>

namespace tallyrig {

/// One application for the window benchmarks' run; offscreen unless a platform was chosen.
inline void ensureApplication() {
    if (QApplication::instance() != nullptr) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tallyrig_window_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

}  // namespace tallyrig
