#pragma once

#include <optional>
#include <stdexcept>

#include <QCoroTask>
#include <QString>

namespace nelvo {

// Failure of the protected credential store.
class CredentialError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The protected per-user store that holds the terminal's access token. Failures throw
// CredentialError; a token that was never written reads as nothing.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    virtual QCoro::Task<std::optional<QString>> readToken() = 0;
    virtual QCoro::Task<void> writeToken(QString token) = 0;
    // Deleting a token that is not there succeeds.
    virtual QCoro::Task<void> deleteToken() = 0;
};

} // namespace nelvo
