#include "sales_scope.h"

#include "session/auth_state.h"

namespace nelvo {

SalesScope::SalesScope(QObject* parent)
    : QObject(parent) {
    if (AuthState* auth = AuthState::instance()) {
        PosStateOptions options;
        options.listCachePath = auth->listCachePath();
        options.journal = auth->journal();
        m_state = new PosState(auth->client(), auth->settings(), options, this);
        m_state->setSession(auth);
    }
}

} // namespace nelvo
