#include "host_runner.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#ifdef _WIN32
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define close _close
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

// Runs the host with standard error captured; answers the exit code and what was written.
std::pair<int, QByteArray> runCapturingStderr(const QString& dataDir,
                                              const std::function<void(QQuickView&)>& onShown,
                                              const std::vector<std::string>& arguments = {}) {
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("stderr").toLocal8Bit();
    std::fflush(stderr);
    const int saved = dup(2);
    FILE* capture = std::fopen(path.constData(), "w");
    dup2(fileno(capture), 2);
    const int code = nelvo::host::runHost(dataDir, arguments, onShown);
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(capture);
    QFile file(QString::fromLocal8Bit(path));
    file.open(QIODevice::ReadOnly);
    return {code, file.readAll()};
}

} // namespace

class HostTest : public QObject {
    Q_OBJECT
private slots:
    void opensTheWindowAndExitsWithZeroOnClose() {
        QSize size;
        QPoint position;
        QSize minimum;
        QString title;
        QString rootName;
        qreal opacityAtFirstFrame = -1;
        const auto [code, err] = runCapturingStderr(NELVO_DATA_DIR, [&](QQuickView& view) {
            size = view.size();
            position = view.position();
            minimum = view.minimumSize();
            title = view.title();
            rootName = view.rootObject() ? view.rootObject()->objectName() : QString();
            opacityAtFirstFrame = view.opacity();
            QTimer::singleShot(0, &view, &QWindow::close);
        });
        QCOMPARE(code, 0);
        QCOMPARE(title, QStringLiteral("Nelvo POS"));
        QCOMPARE(size, QSize(1366, 768));
        QCOMPARE(position, QPoint(10, 10));
        QCOMPARE(minimum, QSize(1024, 640));
        QCOMPARE(rootName, QStringLiteral("root"));
        QCOMPARE(opacityAtFirstFrame, 1.0);
        QVERIFY2(err.isEmpty() || !err.contains("Failed"), err.constData());
    }

    void failsWithOneLineWithoutUsableModule_data() {
        QTest::addColumn<QString>("dataDir");
        QTest::newRow("module missing") << QStringLiteral("/nonexistent/data");
        QTest::newRow("module without entry point") << QStringLiteral(NELVO_NO_ENTRY_DATA_DIR);
    }
    void failsWithOneLineWithoutUsableModule() {
        QFETCH(QString, dataDir);
        bool shown = false;
        const auto [code, err] = runCapturingStderr(dataDir, [&](QQuickView&) { shown = true; });
        QCOMPARE(code, 1);
        QCOMPARE(err, QByteArray("Failed to create view controller.\n"));
        QVERIFY(!shown);
    }

    // The fixture's entry point writes each argument on a line of its own, then fails.
    void handsItsArgumentsToTheEntryPoint() {
        const auto [code, err] = runCapturingStderr(NELVO_ARGS_DATA_DIR, {},
                                                    {"Çay şekerli", "", "--kiosk", "iki kelime"});
        QCOMPARE(code, 1);
        QCOMPARE(QString::fromUtf8(err), QStringLiteral("Çay şekerli\n\n--kiosk\niki kelime\n"
                                                        "Failed to create view controller.\n"));
    }
};

QTEST_MAIN(HostTest)
#include "host_test.moc"
