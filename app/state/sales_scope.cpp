#include "sales_scope.h"

#include "auth_state.h"

namespace nelvo {

SalesScope::SalesScope(QObject* parent)
    : QObject(parent) {
    if (AuthState* auth = AuthState::instance())
        m_state = new PosState(auth->client(), auth->settings(), PosStateOptions{}, this);
}

} // namespace nelvo
