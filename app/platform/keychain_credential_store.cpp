#include "keychain_credential_store.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

namespace nelvo {
namespace {

template <typename JobT>
void prepare(JobT& job, const QString& key) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
}

QCoro::Task<void> run(QKeychain::Job& job) {
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
}

CredentialError failure(const char* what, const QKeychain::Job& job) {
    // The error text comes from the backend and never contains the secret itself.
    return CredentialError(std::string(what) + ": " + job.errorString().toStdString());
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service, QString key)
    : m_service(std::move(service))
    , m_key(std::move(key)) {}

QCoro::Task<std::optional<QString>> KeychainCredentialStore::readToken() {
    QKeychain::ReadPasswordJob job(m_service);
    prepare(job, m_key);
    co_await run(job);
    if (job.error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job.error() != QKeychain::NoError)
        throw failure("reading the token failed", job);
    co_return job.textData();
}

QCoro::Task<void> KeychainCredentialStore::writeToken(QString token) {
    QKeychain::WritePasswordJob job(m_service);
    prepare(job, m_key);
    job.setTextData(token);
    co_await run(job);
    if (job.error() != QKeychain::NoError)
        throw failure("storing the token failed", job);
}

QCoro::Task<void> KeychainCredentialStore::deleteToken() {
    QKeychain::DeletePasswordJob job(m_service);
    prepare(job, m_key);
    co_await run(job);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        throw failure("removing the token failed", job);
}

} // namespace nelvo
