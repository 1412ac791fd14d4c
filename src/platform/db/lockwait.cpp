#include "platform/db/lockwait.h"

#include <algorithm>

LockWaitBudget::LockWaitBudget(int seconds)
    : m_seconds(seconds > 0 ? seconds : 0),
      m_deadline(m_seconds > 0 ? QDeadlineTimer(qint64(m_seconds) * 1000) : QDeadlineTimer(QDeadlineTimer::Forever))
{
}

int LockWaitBudget::secondsLeft() const
{
    // Whole seconds, so no attempt outlasts the limit; the tenth of a second spares the
    // first attempt the milliseconds gone since the limit was set.
    return int((m_deadline.remainingTime() + 100) / 1000);
}

int LockWaitBudget::nextWait() const
{
    if (!limited())
        return 0;
    // Never 0, which would wait without limit.
    return std::max(1, secondsLeft());
}

bool LockWaitBudget::exhausted() const
{
    return limited() && secondsLeft() < 1;
}
