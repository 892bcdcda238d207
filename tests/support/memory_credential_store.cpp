#include "memory_credential_store.h"

namespace nelvo {

void MemoryCredentialStore::maybeFail() {
    if (m_failNext) {
        m_failNext = false;
        throw CredentialError("credential store unavailable");
    }
}

QCoro::Task<std::optional<QString>> MemoryCredentialStore::readToken() {
    maybeFail();
    // QCoro moves from a non-const lvalue handed to co_return: return a copy.
    co_return std::optional<QString>(m_token);
}

QCoro::Task<void> MemoryCredentialStore::writeToken(QString token) {
    maybeFail();
    m_token = std::move(token);
    co_return;
}

QCoro::Task<void> MemoryCredentialStore::deleteToken() {
    maybeFail();
    m_token.reset();
    co_return;
}

} // namespace nelvo
