#include "demo_request_dialog.h"

#include "build_config.h"
#include "core/detached.h"
#include "core/json_text.h"
#include "nelvo_pos_app.h"
#include "session/api_client.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>

namespace nelvo {
namespace {

const QString kRequired = QStringLiteral("Bu alan zorunlu");

Json textOrNull(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? Json(nullptr) : Json(trimmed.toStdString());
}

} // namespace

DemoRequestDialog::DemoRequestDialog(QObject* parent)
    : QObject(parent)
    , m_baseUrl(QString::fromLatin1(kDefaultApiBaseUrl)) {}

QStringList DemoRequestDialog::districts() const {
    return m_districtsByCity.value(m_city);
}

void DemoRequestDialog::setCity(const QString& city) {
    // Choosing a province, the same one too, clears the district.
    if (city == m_city && m_district.isEmpty())
        return;
    m_city = city;
    m_district.clear();
    emit changed();
}

void DemoRequestDialog::setDistrict(const QString& district) {
    if (district == m_district)
        return;
    m_district = district;
    emit changed();
}

void DemoRequestDialog::loadCities(const QString& path) {
    const QString file =
        path.isEmpty() ? NelvoPosApp::assetsDir() + QStringLiteral("/data/tr-il-ilce.json") : path;
    QStringList cities;
    QHash<QString, QStringList> districts;
    bool ok = false;
    QFile input(file);
    if (input.open(QIODevice::ReadOnly)) {
        try {
            const Json list = Json::parse(input.readAll().toStdString());
            ok = list.is_object();
            for (auto it = list.begin(); ok && it != list.end(); ++it) {
                if (!it.value().is_array()) {
                    ok = false;
                    break;
                }
                QStringList names;
                for (const Json& name : it.value())
                    names.append(jsonText(name));
                const QString city = QString::fromStdString(it.key());
                cities.append(city);
                districts.insert(city, names);
            }
        } catch (const Json::exception&) {
            ok = false;
        }
    }
    m_loadingCities = false;
    if (ok) {
        m_cities = cities;
        m_districtsByCity = districts;
    } else {
        m_error = QStringLiteral("İl / ilçe listesi yüklenemedi.");
    }
    emit changed();
}

QString DemoRequestDialog::filterPhone(const QString& previous, const QString& edited) {
    // 1. digits only
    QString digits = digitsOnly(edited);
    // 2. at most ten: an edit past a full number is refused, a long paste is cut
    if (digits.size() > 10) {
        if (digitsOnly(previous).size() == 10)
            return previous;
        digits.truncate(10);
    }
    // 3. no leading zeros, cut to ten
    qsizetype zeros = 0;
    while (zeros < digits.size() && digits[zeros] == QLatin1Char('0'))
        ++zeros;
    return digits.mid(zeros, 10);
}

QString DemoRequestDialog::phoneProblem(const QString& phone) {
    static const QRegularExpression mobile(QStringLiteral("^[1-9][0-9]{9}$"));
    const QString text = phone.trimmed();
    if (text.isEmpty())
        return kRequired;
    if (text.startsWith(QLatin1Char('0')))
        return QStringLiteral("Telefon 0 ile başlamamalı");
    if (text.size() != 10)
        return QStringLiteral("10 haneli cep numarası girin");
    if (!mobile.match(text).hasMatch())
        return QStringLiteral("Geçerli bir telefon girin");
    return {};
}

QString DemoRequestDialog::digitsOnly(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    return digits;
}

bool DemoRequestDialog::validate() {
    QVariantMap errors;
    if (m_schoolName.trimmed().isEmpty())
        errors.insert(QStringLiteral("schoolName"), kRequired);
    if (m_contactName.trimmed().isEmpty())
        errors.insert(QStringLiteral("contactName"), kRequired);
    if (const QString problem = phoneProblem(m_phone); !problem.isEmpty())
        errors.insert(QStringLiteral("phone"), problem);
    if (m_city.isEmpty())
        errors.insert(QStringLiteral("city"), kRequired);
    if (m_district.isEmpty())
        errors.insert(QStringLiteral("district"), kRequired);
    m_fieldErrors = errors;
    return errors.isEmpty();
}

Json DemoRequestDialog::requestBody() const {
    Json body = Json::object();
    body["school_name"] = m_schoolName.trimmed().toStdString();
    body["canteen_name"] = textOrNull(m_canteenName);
    body["contact_name"] = m_contactName.trimmed().toStdString();
    body["phone"] = digitsOnly(m_phone.trimmed()).toStdString();
    body["city"] = m_city.toStdString();
    body["district"] = m_district.toStdString();
    bool ok = false;
    const QString count = m_studentCount.trimmed();
    const qlonglong students = count.toLongLong(&ok, 10);
    body["student_count"] =
        ok && !count.isEmpty() ? Json(static_cast<std::int64_t>(students)) : Json(nullptr);
    body["message"] = textOrNull(m_message);
    body["website"] = m_website.toStdString();
    return body;
}

void DemoRequestDialog::submit() {
    runDetached(send());
}

QCoro::Task<> DemoRequestDialog::send() {
    if (m_submitting)
        co_return;
    const bool valid = validate();
    emit changed();
    if (!valid)
        co_return;
    if (m_city.isEmpty() || m_district.isEmpty()) {
        m_error = QStringLiteral("İl ve ilçe seçimi zorunlu.");
        emit changed();
        co_return;
    }
    m_submitting = true;
    m_error.clear();
    emit changed();

    QPointer<DemoRequestDialog> self(this);
    // A client of its own: the vendor's server, no token, no session to end.
    const ApiClient client(m_baseUrl);
    std::optional<QString> failure;
    try {
        co_await client.post(QStringLiteral("/api/pos/demo-request"), requestBody());
    } catch (const ApiException& error) {
        failure = error.message();
    } catch (...) {
        failure = QStringLiteral("Bağlantı hatası. İnternetinizi kontrol edip tekrar deneyin.");
    }
    if (!self || m_closed)
        co_return; // the form was closed meanwhile
    if (failure)
        m_error = *failure;
    else
        m_done = true;
    m_submitting = false;
    emit changed();
}

} // namespace nelvo
