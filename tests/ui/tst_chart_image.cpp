/*
 * Saves a chart through its context menu action and checks the file, or the message, that results.
 * Each test starts with a fresh temporary folder, a shown chart window and two hooks: one answers
 * the save dialog with m_saveAnswer, the other records messages in lists. saveImage sets the
 * answer and triggers the action, after which the test looks at the folder, the file and the
 * lists. The hooks capture the test object, so init installs them and cleanup takes them out
 * again.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#ifdef TALLYRIG_HAVE_SVG
#include <QSvgRenderer>
#endif

#include "ui/chart_view.h"
#include "band_mode/mode_chart_window.h"
#include "ui/dialogs.h"

using namespace tallyrig;

class ChartImageTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void contextMenuOffersSaveImage();
    void savedPngIsTheChartAsShown_data();
    void savedPngIsTheChartAsShown();
    void savedSvgHasTheChartSize();
    void cancelledSaveWritesNothing();
    void failedSaveIsReported();

private:
    // Runs one save by way of the menu action and returns the path given to the dialog hook. An
    // empty name stands for a cancelled dialog and is passed on as an empty string, since filePath
    // would turn it into the folder's own path.
    QString saveImage(const QString& name);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ModeChartWindow> m_form;
    QString m_saveAnswer;
    QStringList m_filters;
    QStringList m_messages;
    QStringList m_details;
};

void ChartImageTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    BandModeTally tally;
    tally.cell(ModeGroup::Cw, 5) = 12;
    tally.cell(ModeGroup::Dig, 0) = 7;
    m_form = std::make_unique<ModeChartWindow>(tally, "All");
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_messages.clear();
    m_details.clear();
    // The hook reads m_saveAnswer when it is called, not when it is installed, so saveImage can
    // still set the answer afterwards.
    setSaveFileHook([this](QWidget*, const QString&, const QStringList& filters) {
        m_filters = filters;
        return m_saveAnswer;
    });
    setMessageHook([this](const QString& text, const QString& detail) {
        m_messages << text;
        m_details << detail;
    });
}

void ChartImageTest::cleanup() {
    m_form.reset();
    setSaveFileHook({});
    setMessageHook({});
}

QString ChartImageTest::saveImage(const QString& name) {
    m_saveAnswer = name.isEmpty() ? QString() : m_dir->filePath(name);
    m_form->chartView->findChild<QAction*>("mnuSaveImage")->trigger();
    return m_saveAnswer;
}

void ChartImageTest::contextMenuOffersSaveImage() {
    ChartView* chart = m_form->chartView;
    QCOMPARE(chart->contextMenuPolicy(), Qt::ActionsContextMenu);
    QCOMPARE(chart->actions().size(), 1);
    QCOMPARE(chart->actions()[0]->text(), QStringLiteral("Save image\u2026"));
    // Cancelling is enough here: the filters are recorded before the answer is returned.
    saveImage(QString());
    QStringList expected{"PNG image (*.png)"};
    if (ChartView::canSaveSvg()) expected << "SVG image (*.svg)";
    QCOMPARE(m_filters, expected);
}

void ChartImageTest::savedPngIsTheChartAsShown_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("png") << "chart.png";
    // The type is chosen without regard to case, and a name without an extension is saved as PNG.
    QTest::newRow("upper case") << "CHART.PNG";
    QTest::newRow("no extension") << "chart";
}

void ChartImageTest::savedPngIsTheChartAsShown() {
    QFETCH(QString, name);
    const QString path = saveImage(name);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_details.join("; ")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(8), QByteArray("\x89PNG\r\n\x1a\n"));
    // The format is stated because one of the names has no extension to tell it by.
    const QImage saved(path, "PNG");
    // The file holds device pixels: a chart 300 wide on a screen with ratio 2 gives an image 600
    // wide.
    QCOMPARE(saved.size(), m_form->chartView->size() * m_form->devicePixelRatio());
    // QImage equality also compares the pixel format, so both sides are brought to the same one
    // first.
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
             m_form->chartView->grab().toImage().convertToFormat(QImage::Format_RGB32));
    // The name is kept exactly as answered, with no extension added, and no second file is left
    // beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{name});
}

void ChartImageTest::savedSvgHasTheChartSize() {
    if (!ChartView::canSaveSvg()) QSKIP("built without Qt's SVG module");
    const QString path = saveImage("chart.svg");
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_details.join("; ")));
#ifdef TALLYRIG_HAVE_SVG
    QSvgRenderer svg(path);
    QVERIFY(svg.isValid());
    // Unlike the PNG, the drawing is measured in the widget's own units, without the device pixel
    // ratio.
    QCOMPARE(svg.viewBox(), QRect(QPoint(0, 0), m_form->chartView->size()));
    // Drawn as text, not as a picture of it: the legend's names are in the file.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains(">CW<"));
    QVERIFY(text.contains(">SAT<"));
#endif
}

void ChartImageTest::cancelledSaveWritesNothing() {
    saveImage(QString());
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
    QVERIFY(m_messages.isEmpty());
}

void ChartImageTest::failedSaveIsReported() {
    struct Case {
        QString name;
        const char* reason;
    };
    // The first case fails on the folder, the second on the type although its folder exists.
    QList<Case> cases{
        {"no such folder/chart.png", "No such file or directory"},
        {"chart.xyz", "no image type .xyz"},
    };
    if (!ChartView::canSaveSvg()) cases.append(Case{"chart.svg", "saves no SVG"});
    for (const Case& c : cases) {
        // The lists are emptied for each case, so the comparison below expects exactly one message
        // from this save.
        m_messages.clear();
        m_details.clear();
        const QString path = saveImage(c.name);
        QCOMPARE(m_messages, QStringList{"The chart could not be saved."});
        QVERIFY2(m_details.value(0).contains(path), qPrintable(m_details.value(0)));
        QVERIFY2(m_details.value(0).contains(c.reason), qPrintable(m_details.value(0)));
    }
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
}

QTEST_MAIN(ChartImageTest)
#include "tst_chart_image.moc"
