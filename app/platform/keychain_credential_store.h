#pragma once

#include "credential_store.h"

namespace nelvo {

// The token in the platform's credential store through QtKeychain: the Windows Credential
// Manager, or the Secret Service on Linux. Never falls back to a plain-text file.
class KeychainCredentialStore final : public CredentialStore {
public:
    explicit KeychainCredentialStore(QString service = QStringLiteral("Nelvo POS"),
                                     QString key = QStringLiteral("access_token"));

    QCoro::Task<std::optional<QString>> readToken() override;
    QCoro::Task<void> writeToken(QString token) override;
    QCoro::Task<void> deleteToken() override;

private:
    QString m_service;
    QString m_key;
};

} // namespace nelvo
