#include "await_task.h"
#include "json_literal.h"
#include "test_http_server.h"
#include "ui/kit/nelvo_pos_app.h"
#include "ui/setup/demo_request_dialog.h"
#include "window_driver.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(NelvoPosPlugin)

using namespace nelvo;
using namespace nelvo::test;

namespace {

const QString kPlaces = QStringLiteral(NELVO_ASSETS "/data/tr-il-ilce.json");

// A form with its place list, filled with a valid application.
void fillValid(DemoRequestDialog& form) {
    form.loadCities(kPlaces);
    form.setProperty("schoolName", u"  Fen Lisesi "_qs);
    form.setProperty("contactName", u"Ali Veli"_qs);
    form.setProperty("phone", u"5321234567"_qs);
    form.setCity(u"Ankara"_qs);
    form.setDistrict(u"Çankaya"_qs);
}

// The form alone in a window.
void showForm(QQuickView& view) {
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1000, 800);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/NelvoPos/ui/setup/DemoRequestForm.qml")));
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        qFatal("no window");
}

} // namespace

class DemoRequestTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        NelvoPosApp::applyApplicationLook();
        NelvoPosApp::setAssetsDir(QStringLiteral(NELVO_ASSETS));
    }

    void phoneFilter_data() {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("kept");
        QTest::newRow("0532 pasted") << ""
                                     << "0532"
                                     << "532";
        QTest::newRow("a leading zero typed") << ""
                                              << "0"
                                              << "";
        QTest::newRow("letters and spaces") << "53"
                                            << "53a 2"
                                            << "532";
        QTest::newRow("an eleventh digit is refused") << "5321234567"
                                                      << "53212345678"
                                                      << "5321234567";
        QTest::newRow("a long paste is cut") << ""
                                             << "532 123 45 67 89"
                                             << "5321234567";
        QTest::newRow("zeros go after the cut to ten") << ""
                                                       << "00000532123456789"
                                                       << "53212";
    }
    void phoneFilter() {
        QFETCH(QString, previous);
        QFETCH(QString, edited);
        QFETCH(QString, kept);
        QCOMPARE(DemoRequestDialog::filterPhone(previous, edited), kept);
    }

    void phoneRules_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("problem");
        QTest::newRow("empty") << "  "
                               << "Bu alan zorunlu";
        QTest::newRow("leading zero") << "0532123456"
                                      << "Telefon 0 ile başlamamalı";
        QTest::newRow("nine digits") << "532123456"
                                     << "10 haneli cep numarası girin";
        QTest::newRow("not all digits") << "53212345a7"
                                        << "Geçerli bir telefon girin";
        QTest::newRow("ten digits") << "5321234567"
                                    << "";
    }
    void phoneRules() {
        QFETCH(QString, phone);
        QFETCH(QString, problem);
        QCOMPARE(DemoRequestDialog::phoneProblem(phone), problem);
    }

    void placeList() {
        DemoRequestDialog form;
        QVERIFY(form.loadingCities());
        form.loadCities(kPlaces);
        QVERIFY(!form.loadingCities());
        QCOMPARE(form.cities().size(), 81);
        QCOMPARE(form.cities().first(), u"Adana"_qs);
        form.setCity(u"İstanbul"_qs);
        QVERIFY(form.districts().contains(u"Kadıköy"_qs));
        form.setDistrict(u"Kadıköy"_qs);
        form.setCity(u"İzmir"_qs); // another province empties the district
        QCOMPARE(form.district(), QString());
        QVERIFY(!form.districts().contains(u"Kadıköy"_qs));
        QVERIFY(form.districts().contains(u"Karşıyaka"_qs));
    }

    void unreadablePlaceList_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::newRow("missing file") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("{il");
        QTest::newRow("a value that is no list") << j("{'Ankara':'Çankaya'}");
        QTest::newRow("an array") << j("['Ankara']");
    }
    void unreadablePlaceList() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("places.json");
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        DemoRequestDialog form;
        form.loadCities(path);
        QVERIFY(!form.loadingCities());
        QVERIFY(form.cities().isEmpty());
        QCOMPARE(form.error(), u"İl / ilçe listesi yüklenemedi."_qs);
    }

    void requestBody_data() {
        QTest::addColumn<QString>("students");
        QTest::addColumn<QString>("canteen");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QByteArray>("tail");
        QTest::newRow("blanks are null") << ""
                                         << "   "
                                         << "  " << j("'student_count':null,'message':null");
        QTest::newRow("0042 is 42") << " 0042 "
                                    << " Merkez "
                                    << " RFID var " << j("'student_count':42,'message':'RFID var'");
        QTest::newRow("too long for 64 bits") << "99999999999999999999"
                                              << ""
                                              << "" << j("'student_count':null,'message':null");
    }
    void requestBody() {
        QFETCH(QString, students);
        QFETCH(QString, canteen);
        QFETCH(QString, note);
        QFETCH(QByteArray, tail);
        DemoRequestDialog form;
        fillValid(form);
        form.setProperty("studentCount", students);
        form.setProperty("canteenName", canteen);
        form.setProperty("message", note);
        form.setProperty("website", u" bot "_qs);
        const QString canteenJson =
            canteen.trimmed().isEmpty() ? "null" : "\"" + canteen.trimmed() + "\"";
        const QByteArray expected =
            "{\"school_name\":\"Fen Lisesi\",\"canteen_name\":" + canteenJson.toUtf8() +
            ",\"contact_name\":\"Ali "
            "Veli\",\"phone\":\"5321234567\",\"city\":\"Ankara\",\"district\":\"" +
            u"Çankaya"_qs.toUtf8() + "\"," + tail + ",\"website\":\" bot \"}";
        QCOMPARE(QByteArray::fromStdString(form.requestBody().dump()), expected);
    }

    void sending() {
        TestHttpServer server;
        QVERIFY(server.start());
        server.setDefaultReply(ScriptedReply::json(200, "{}"));
        DemoRequestDialog form;
        form.setBaseUrl(server.baseUrl());

        // Nothing typed: every check fails and nothing is sent.
        form.loadCities(kPlaces);
        await(form.send());
        QCOMPARE(server.requests().size(), 0);
        QCOMPARE(form.fieldErrors().value("schoolName").toString(), u"Bu alan zorunlu"_qs);
        QCOMPARE(form.fieldErrors().value("phone").toString(), u"Bu alan zorunlu"_qs);
        QCOMPARE(form.fieldErrors().value("district").toString(), u"Bu alan zorunlu"_qs);

        fillValid(form);
        form.setProperty("phone", u"532123456"_qs);
        await(form.send());
        QCOMPARE(form.fieldErrors().value("phone").toString(), u"10 haneli cep numarası girin"_qs);
        QCOMPARE(server.requests().size(), 0);

        form.setProperty("phone", u"5321234567"_qs);
        await(form.send());
        QVERIFY(form.done());
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests()[0].path, QByteArray("/api/pos/demo-request"));
        QVERIFY(!server.requests()[0].hasHeader("Authorization"));
    }

    void sendingFailures_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused") << ScriptedReply::json(422, j("{'message':'Telefon kayıtlı.'}"))
                                 << u"Telefon kayıtlı."_qs;
        QTest::newRow("unreachable")
            << ScriptedReply{200, {}, {}, 0, true}
            << u"Sunucuya bağlanılamadı. İnternet bağlantısını kontrol edin."_qs;
    }
    void sendingFailures() {
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, error);
        TestHttpServer server;
        QVERIFY(server.start());
        server.setDefaultReply(reply);
        DemoRequestDialog form;
        form.setBaseUrl(server.baseUrl());
        fillValid(form);
        await(form.send());
        QCOMPARE(form.error(), error);
        QVERIFY(!form.done() && !form.submitting());
        QCOMPARE(form.property("schoolName").toString(),
                 u"  Fen Lisesi "_qs); // what was typed stays
    }

    // Closed while the request is out: the reply, good or bad, leaves the form as it was.
    void replyAfterClosingIsDropped_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::newRow("accepted") << ScriptedReply::json(200, "{}");
        QTest::newRow("refused") << ScriptedReply::json(422, j("{'message':'Telefon kayıtlı.'}"));
    }
    void replyAfterClosingIsDropped() {
        QFETCH(ScriptedReply, reply);
        TestHttpServer server;
        QVERIFY(server.start());
        server.setDefaultReply(reply);
        server.setHolding(true);
        DemoRequestDialog form;
        form.setBaseUrl(server.baseUrl());
        fillValid(form);
        auto sending = form.send();
        QVERIFY(server.waitForRequests(1));
        form.close();
        QSignalSpy changes(&form, &DemoRequestDialog::changed);
        QCOMPARE(server.releaseHeld(), 1);
        await(std::move(sending));
        QCOMPARE(changes.size(), 0);
        QVERIFY(!form.done());
        QVERIFY(form.error().isEmpty());
    }

    // The view: the phone box filters as the user types; a broken list shows its error.
    void phoneBoxFiltersTyping() {
        QQuickView view;
        showForm(view);
        QQuickItem* phone = findVisible(view.contentItem(), "phoneInput");
        QVERIFY(phone);
        phone->forceActiveFocus();
        typeText(&view, QStringLiteral("0532a 12"));
        QCOMPARE(phone->property("text").toString(), QStringLiteral("53212"));
        typeText(&view, QStringLiteral("3456789"));
        QCOMPARE(phone->property("text").toString(),
                 QStringLiteral("5321234567")); // the eleventh refused
        QVERIFY(!findVisible(view.contentItem(), "formError"));
    }

    // Tab and Shift+Tab walk the fields in reading order; single lines take no line break or
    // tab, typed or pasted.
    void keyboardWalksTheFields() {
        QQuickView view;
        showForm(view);
        view.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        const auto input = [&](const char* field) {
            return findVisible(view.contentItem(), QString::fromLatin1(field))
                ->property("input")
                .value<QQuickItem*>();
        };
        QQuickItem* school = input("schoolField");
        school->forceActiveFocus();
        typeText(&view, QStringLiteral("Fen"));
        QTest::keyClick(&view, Qt::Key_Return);
        QTest::keyClick(&view, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(&view, Qt::Key_Tab);
        QCOMPARE(school->property("text").toString(), u"Fen"_qs);
        QVERIFY(input("canteenField")->hasActiveFocus());
        QTest::keyClick(&view, Qt::Key_Tab);
        QVERIFY(input("contactField")->hasActiveFocus());
        typeText(&view, QStringLiteral("Ali"));
        QTest::keyClick(&view, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(input("canteenField")->hasActiveFocus());
        QTest::keyClick(&view, Qt::Key_Tab);
        QGuiApplication::clipboard()->setText(u" Veli\nYılmaz\t"_qs);
        QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(input("contactField")->property("text").toString(), u"Ali Veli Yılmaz "_qs);
        QTest::keyClick(&view, Qt::Key_Tab);
        QVERIFY(findVisible(view.contentItem(), "phoneInput")->hasActiveFocus());
    }

    void choosingTheProvinceAgainClearsTheDistrict() {
        DemoRequestDialog form;
        fillValid(form);
        form.setCity(u"Ankara"_qs);
        QCOMPARE(form.district(), QString());
    }

    void brokenListShowsItsError() {
        QTemporaryDir empty;
        NelvoPosApp::setAssetsDir(empty.path());
        QQuickView view;
        showForm(view);
        QTRY_VERIFY(findVisible(view.contentItem(), "formError"));
        QCOMPARE(findVisible(view.contentItem(), "formError")->property("text").toString(),
                 u"İl / ilçe listesi yüklenemedi."_qs);
        NelvoPosApp::setAssetsDir(QStringLiteral(NELVO_ASSETS));
    }
};

QTEST_MAIN(DemoRequestTest)
#include "demo_request_test.moc"
