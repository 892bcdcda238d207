#include "ui/kit/nelvo_pos_app.h"
#include "window_driver.h"

#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(NelvoPosPlugin)


using namespace nelvo::test;

namespace {

// The harness in a real window of the given size.
struct Harness : WindowDriver {
    explicit Harness(QSize size = {1366, 768}) {
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(size);
        view.setSource(QUrl::fromLocalFile(QStringLiteral(NELVO_FIXTURES "/DialogHarness.qml")));
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            qFatal("the test window was never shown");
    }

    QObject* root() const { return view.rootObject(); }
    void call(const char* method, QVariant arg = {}) {
        if (arg.isValid())
            QMetaObject::invokeMethod(root(), method, Q_ARG(QVariant, arg));
        else
            QMetaObject::invokeMethod(root(), method);
    }
    // The dialog on top of the kit's stack.
    QObject* topDialog() const {
        QQmlExpression top(view.engine()->contextForObject(view.rootObject()), view.rootObject(),
                           QStringLiteral("PosDialogs.stack[PosDialogs.stack.length - 1]"));
        return top.evaluate().value<QObject*>();
    }
    void tapOutside() { QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(3, 3)); }
    void escape() { QTest::keyClick(&view, Qt::Key_Escape); }
};

} // namespace

class DialogKitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { nelvo::NelvoPosApp::applyApplicationLook(); }

    void confirmationAnswers_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QVariant>("answer");
        QTest::newRow("confirm button") << "confirm" << QVariant(true);
        QTest::newRow("Vazgeç") << "cancel" << QVariant(false);
        QTest::newRow("tap outside") << "outside" << QVariant(false);
        QTest::newRow("Escape") << "escape" << QVariant(false);
    }
    void confirmationAnswers() {
        QFETCH(QString, how);
        QFETCH(QVariant, answer);
        Harness h;
        h.call("confirm", false);
        QTRY_VERIFY(h.find("confirmButton"));
        if (how == "confirm")
            h.tap(h.find("confirmButton"));
        else if (how == "cancel")
            h.tap(h.find("cancelButton"));
        else if (how == "outside")
            h.tapOutside();
        else
            h.escape();
        QTRY_COMPARE(h.root()->property("answer"), answer);
        QTRY_VERIFY(!h.find("posConfirmCard"));
    }

    void destructiveLooksDifferent() {
        for (const bool destructive : {false, true}) {
            Harness h;
            h.call("confirm", destructive);
            QTRY_VERIFY(h.find("dialogIcon"));
            QCOMPARE(h.find("dialogIcon")->property("iconName").toString(),
                     destructive ? QStringLiteral("delete") : QStringLiteral("help"));
            const QColor tint = h.find("dialogIcon")->property("color").value<QColor>();
            QCOMPARE(h.find("confirmButton")->property("fill").value<QColor>(), tint);
            QCOMPARE(tint, destructive ? QColor(0xBA, 0x1A, 0x1A) : QColor(0x0F, 0x6B, 0x4C));
        }
    }

    void noticeClosesOnlyByItsButton() {
        Harness h;
        h.call("alert", false);
        QTRY_VERIFY(h.find("alertOkButton"));
        QTRY_VERIFY(h.topDialog() && h.topDialog()->property("opened").toBool());
        h.tapOutside();
        h.escape();
        QVERIFY(drainQueuedCalls());
        QVERIFY(drawFrame(h.view));
        // A closing dialog stays drawn through its exit transition: ask whether it is closing.
        QVERIFY(h.find("posAlertCard"));
        QVERIFY(h.topDialog() && h.topDialog()->property("opened").toBool());
        QCOMPARE(h.root()->property("alertsClosed").toInt(), 0);
        h.tap(h.find("alertOkButton"));
        QTRY_COMPARE(h.root()->property("alertsClosed").toInt(), 1);
        QTRY_VERIFY(!h.find("posAlertCard"));
    }

    void dismissibleNoticeClosesOnATapOutside() {
        Harness h;
        h.call("alert", true);
        QTRY_VERIFY(h.find("alertOkButton"));
        h.tapOutside();
        QTRY_COMPARE(h.root()->property("alertsClosed").toInt(), 1);
    }

    void cardsKeepToTheWindow() {
        {
            Harness h(QSize(1000, 600));
            h.call("tall");
            QTRY_VERIFY(h.find("customCard"));
            // Past the opening transition, however long a loaded machine takes.
            QTRY_COMPARE(h.find("customCard")->height(), 528.0);
            QTRY_COMPARE(h.find("customCard")->width(), 640.0);
        }
        {
            Harness h(QSize(360, 640));
            h.call("confirm", false);
            QTRY_VERIFY(h.find("posConfirmCard"));
            QTRY_COMPARE(h.find("posConfirmCard")->width(), 320.0);
        }
    }

    void dialogsStack() {
        Harness h;
        h.call("tall");
        QTRY_VERIFY(h.find("customCard"));
        h.call("alert", false);
        QTRY_VERIFY(h.find("posAlertCard"));
        h.call("popTop");
        QTRY_VERIFY(!h.find("posAlertCard"));
        QVERIFY(h.find("customCard"));
        h.call("pop", QStringLiteral("seçildi"));
        QTRY_COMPARE(h.root()->property("customResult").toString(), QStringLiteral("seçildi"));
    }
};

QTEST_MAIN(DialogKitTest)
#include "dialog_kit_test.moc"
