#include "platform/db/lockwait.h"

#include <algorithm>

LockWaitBudget::LockWaitBudget(int seconds)
    : m_seconds(seconds > 0 ? seconds : 0),
      m_deadline(m_seconds > 0 ? QDeadlineTimer(qint64(m_seconds) * 1000) : QDeadlineTimer(QDeadlineTimer::Forever))
{
}

int LockWaitBudget::secondsLeft() const
{
    // Whole seconds rounded down, so no later attempt outlasts the limit.
    return int(m_deadline.remainingTime() / 1000);
}

int LockWaitBudget::nextWait()
{
    if (!limited())
        return 0;
    // The first attempt is given the whole limit, not less the milliseconds gone since it
    // was set.
    if (!m_started) {
        m_started = true;
        return m_seconds;
    }
    // Never 0, which would wait without limit.
    return std::max(1, secondsLeft());
}

bool LockWaitBudget::exhausted() const
{
    return limited() && secondsLeft() < 1;
}
