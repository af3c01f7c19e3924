#pragma once

// Common set-up of the window tests: a temporary application folder, message boxes and
// the file dialog replaced by recorders, and a main window started on that folder.

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QByteArray>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "ui/dialogs.h"
#include "ui/chart_view.h"
#include "ui/grid_view.h"
#include "main_window/main_window.h"
#include "ui/twips.h"
#include "store/settings.h"

namespace tallyrig::test {

/// A record line, as a logging program writes it; fields in ADIF form "<NAME:len>value".
inline QByteArray field(const char* name, const QByteArray& value) {
    return "<" + QByteArray(name) + ":" + QByteArray::number(value.size()) + ">" + value;
}

class AppFixture {
public:
    AppFixture() {
        setMessageHook([this](const QString& text, const QString& detail) {
            messages << text;
            details << detail;
            if (onMessage) onMessage();
        });
        setOpenFileHook([this](QWidget*) {
            ++dialogsShown;
            return openFileAnswer;
        });
    }
    ~AppFixture() {
        window.reset();
        setMessageHook({});
        setOpenFileHook({});
    }
    AppFixture(const AppFixture&) = delete;
    AppFixture& operator=(const AppFixture&) = delete;

    QString folder() const { return dir.path(); }
    std::string settingsPath() const {
        return QFile::encodeName(dir.path()).toStdString() + "/" + kSettingsFileName;
    }

    /// Writes a log file into the folder and returns its full path.
    QString writeLog(const QString& name, const QByteArray& text) const {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(text);
        return path;
    }
    /// A settings file naming path as the log.
    void chooseInSettings(const QString& path) const {
        const Status written =
            writeSettings(settingsPath(), {QFile::encodeName(path).toStdString(),
                                           QFile::encodeName(QFileInfo(path).fileName()).toStdString()});
        QVERIFY2(written.ok(), written.message().c_str());
    }
    LogChoice savedChoice() const { return readSettings(settingsPath()); }
    bool settingsExist() const { return QFileInfo::exists(QString::fromStdString(settingsPath())); }

    /// Makes the main window on the folder (or on appFolder); load() is the test's to call.
    MainWindow& create(const std::string& appFolder) {
        window = std::make_unique<MainWindow>(appFolder);
        return *window;
    }
    MainWindow& create() { return create(QFile::encodeName(dir.path()).toStdString()); }
    MainWindow& start() {
        create().load();
        return *window;
    }

    template <typename T>
    T* find(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    GridView* grid() const { return find<GridView>("MSFlexGrid1"); }

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    QStringList messages;
    QStringList details;
    std::function<void()> onMessage;
    QString openFileAnswer;
    int dialogsShown = 0;
};

/// Every cell of a grid as text, row by row.
inline QList<QStringList> cells(const GridView* grid) {
    QList<QStringList> rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid->columnCount(); ++c) row << grid->cellText(r, c);
        rows << row;
    }
    return rows;
}

inline QStringList items(const QComboBox* combo) {
    QStringList list;
    for (int i = 0; i < combo->count(); ++i) list << combo->itemText(i);
    return list;
}

/// Picks the item with that text as a user does: the choice runs even when it is the
/// item shown already.
inline bool choose(QComboBox* combo, const QString& text) {
    const int i = combo->findText(text);
    if (i < 0) return false;
    combo->setCurrentIndex(i);
    emit combo->activated(i);
    return true;
}

/// Runs the program's own event loop for a while, with step as its first event: what
/// the program does when a window closes under it (such as ending) shows only there.
inline void runProgramLoop(const std::function<void()>& step, int milliseconds = 300) {
    QTimer::singleShot(0, qApp, step);
    // exit, not quit: quit would close every window first.
    QTimer::singleShot(milliseconds, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

/// The visible top-level window of that objectName, or null.
inline QWidget* topLevel(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
    }
    return nullptr;
}

/// What is wrong with w as a summary window of widthTwips x heightTwips that keeps its size,
/// stays above other windows, has no minimise or maximise button and shows Arial (or its
/// metric twin) at 9 points; empty when nothing is.
inline QString fixedTopWindowProblem(const QWidget& w, int widthTwips, int heightTwips) {
    const QSize want(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
    const Qt::WindowFlags flags = w.windowFlags();
    if (w.size() != want) {
        return QStringLiteral("size %1x%2, want %3x%4")
            .arg(w.width()).arg(w.height()).arg(want.width()).arg(want.height());
    }
    if (w.minimumSize() != w.maximumSize()) return QStringLiteral("the size is not fixed");
    if (!flags.testFlag(Qt::WindowStaysOnTopHint)) return QStringLiteral("not kept on top");
    if (flags.testFlag(Qt::WindowMinimizeButtonHint)) return QStringLiteral("has a minimise button");
    if (flags.testFlag(Qt::WindowMaximizeButtonHint)) return QStringLiteral("has a maximise button");
    if (!QStringList({"Arial", "Liberation Sans"}).contains(w.font().family())) {
        return QStringLiteral("font ") + w.font().family();
    }
    if (w.font().pointSizeF() != 9.0) return QStringLiteral("font size %1").arg(w.font().pointSizeF());
    return {};
}

/// The bars of a chart: for each category (row), the value of every bar set in order.
inline QList<QList<double>> chartBars(ChartView* chart) {
    auto* series = qobject_cast<QBarSeries*>(chart->chart()->series().value(0));
    QList<QList<double>> rows;
    if (series == nullptr) return rows;
    for (int r = 0; r < series->barSets().first()->count(); ++r) {
        QList<double> row;
        for (QBarSet* set : series->barSets()) row << set->at(r);
        rows << row;
    }
    return rows;
}

}  // namespace tallyrig::test
