#include "sales/banner.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace nelvo;
using namespace std::chrono_literals;

// The sales screen's message: a flash ends after its own time, a held error stays.
class BannerTest : public QObject {
    Q_OBJECT
private slots:
    void newerBannerGetsItsOwnFullTime() {
        Banner banner(400ms);
        QSignalSpy changes(&banner, &Banner::changed);
        QObject context;
        std::optional<QString> seen;
        bool seenError = false;
        banner.flash("birinci");
        // Only timers, which a slow machine runs late but in order of their ends: the second
        // banner comes halfway through the first, and the look is taken after the first's end
        // (with the banner timer's slack) but before the second's.
        QTimer::singleShot(200, Qt::PreciseTimer, &context, [&] { banner.flash("ikinci", true); });
        QTimer::singleShot(440, Qt::PreciseTimer, &context, [&] {
            seen = banner.text().value_or(QString());
            seenError = banner.isError();
        });
        QTRY_VERIFY(seen);
        QCOMPARE(*seen, u"ikinci"_qs);
        QVERIFY(seenError);
        QTRY_VERIFY(!banner.text());
        QVERIFY(!banner.isError());
        QCOMPARE(changes.size(), 3);
    }

    // A load's error is held without a timer: a flash that ended before it does not clear it.
    void aHeldErrorOutlivesAnEarlierFlash() {
        Banner banner(50ms);
        QSignalSpy changes(&banner, &Banner::changed);
        banner.flash("Ayran sepete eklendi");
        banner.holdError("Sunucuya ulaşılamadı.");
        QCOMPARE(changes.size(), 1); // the load that held it notifies at its end
        QObject context;
        bool looked = false;
        QTimer::singleShot(150, Qt::PreciseTimer, &context, [&] { looked = true; });
        QTRY_VERIFY(looked);
        QCOMPARE(banner.text(), u"Sunucuya ulaşılamadı."_qs);
        QVERIFY(banner.isError());
        banner.dropQuietly();
        QVERIFY(!banner.text());
        QCOMPARE(changes.size(), 1);
    }
};

QTEST_GUILESS_MAIN(BannerTest)
#include "banner_test.moc"
