#pragma once

#include "core/json.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace nelvo {

// The application form's state and rules: the place list, the fields, their checks and the
// request. The view only draws it and forwards input; `changed` fires on every change.
class DemoRequestDialog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString schoolName MEMBER m_schoolName NOTIFY changed)
    Q_PROPERTY(QString canteenName MEMBER m_canteenName NOTIFY changed)
    Q_PROPERTY(QString contactName MEMBER m_contactName NOTIFY changed)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY changed)
    Q_PROPERTY(QString studentCount MEMBER m_studentCount NOTIFY changed)
    Q_PROPERTY(QString message MEMBER m_message NOTIFY changed)
    Q_PROPERTY(QString website MEMBER m_website NOTIFY changed)
    Q_PROPERTY(QStringList cities READ cities NOTIFY changed)
    Q_PROPERTY(QStringList districts READ districts NOTIFY changed)
    Q_PROPERTY(QString city READ city WRITE setCity NOTIFY changed)
    Q_PROPERTY(QString district READ district WRITE setDistrict NOTIFY changed)
    Q_PROPERTY(bool loadingCities READ loadingCities NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool done READ done NOTIFY changed)
    Q_PROPERTY(QVariantMap fieldErrors READ fieldErrors NOTIFY changed)

public:
    explicit DemoRequestDialog(QObject* parent = nullptr);

    const QStringList& cities() const { return m_cities; }
    QStringList districts() const;
    const QString& city() const { return m_city; }
    void setCity(const QString& city);
    const QString& district() const { return m_district; }
    void setDistrict(const QString& district);
    bool loadingCities() const { return m_loadingCities; }
    bool submitting() const { return m_submitting; }
    const QString& error() const { return m_error; }
    bool done() const { return m_done; }
    // Messages under the fields, by field name; only after a send was tried.
    const QVariantMap& fieldErrors() const { return m_fieldErrors; }

    // The backend the form goes to: the vendor's server unless a test says otherwise.
    void setBaseUrl(QString url) { m_baseUrl = std::move(url); }

    // Reads the province and district list from the asset file.
    Q_INVOKABLE void loadCities(const QString& path = QString());
    // The phone input after an edit from `previous` to `edited`: digits only, at most ten, no
    // leading zeros. An eleventh digit is refused.
    Q_INVOKABLE static QString filterPhone(const QString& previous, const QString& edited);
    // The first phone rule that fails, or an empty text.
    static QString phoneProblem(const QString& phone);
    // Digits only (the student count field).
    Q_INVOKABLE static QString digitsOnly(const QString& text);

    // Checks every field and, when all pass, sends the application.
    Q_INVOKABLE void submit();
    // The dialog is closing: a reply that arrives from now on is dropped.
    Q_INVOKABLE void close() { m_closed = true; }
    QCoro::Task<> send();
    // The request body as it would be sent now.
    Json requestBody() const;

signals:
    void changed();

private:
    bool validate();

    QString m_schoolName, m_canteenName, m_contactName, m_phone, m_studentCount, m_message,
        m_website;
    QStringList m_cities;
    QHash<QString, QStringList> m_districtsByCity;
    QString m_city, m_district;
    bool m_loadingCities = true;
    bool m_closed = false;
    bool m_submitting = false;
    QString m_error;
    bool m_done = false;
    QVariantMap m_fieldErrors;
    QString m_baseUrl;
};

} // namespace nelvo
