#pragma once

#include "platform/credential_store.h"

namespace nelvo {

// A credential store in memory, for tests. `failNext` makes the next operation throw.
class MemoryCredentialStore final : public CredentialStore {
public:
    QCoro::Task<std::optional<QString>> readToken() override;
    QCoro::Task<void> writeToken(QString token) override;
    QCoro::Task<void> deleteToken() override;

    const std::optional<QString>& token() const { return m_token; }
    void setToken(std::optional<QString> token) { m_token = std::move(token); }
    void failNext() { m_failNext = true; }

private:
    void maybeFail();

    std::optional<QString> m_token;
    bool m_failNext = false;
};

} // namespace nelvo
