#pragma once

#include "sales/pos_state.h"

namespace nelvo {

// For a sheet that reads the queue's stores: whether the queue moved since it last read them (a
// sale sent, queued or refused changes a count; a pass that ended may have noted a refusal), so
// that the stores are not read again at every banner or cart change.
class QueueMoves {
public:
    // Notes the counts the sheet has just read.
    void take(const PosState& pos) {
        m_pending = pos.pendingCashCount();
        m_refused = pos.refusedCashCount();
        m_flushing = pos.flushing();
    }
    // At a change of the sales state: whether to read again.
    bool moved(const PosState& pos) {
        const bool passEnded = m_flushing && !pos.flushing();
        m_flushing = pos.flushing();
        return passEnded || pos.pendingCashCount() != m_pending ||
               pos.refusedCashCount() != m_refused;
    }

private:
    int m_pending = -1;
    int m_refused = -1;
    bool m_flushing = false;
};

} // namespace nelvo
