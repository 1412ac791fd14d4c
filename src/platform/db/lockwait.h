#pragma once
// One limit for all the waits on locks of an operation that tries again. The server counts
// a wait in whole seconds and may end it up to a second early, so attempts that were each
// given the whole limit waited up to twice as long in all. Each attempt gets what is left,
// in whole seconds (a transaction's lock timeout, ConnectionParams::lockTimeoutSeconds),
// and the operation gives up when less than one second is left.
#include <QDeadlineTimer>

class LockWaitBudget {
public:
    // `seconds` for the whole operation, counted from now; 0 waits without limit.
    explicit LockWaitBudget(int seconds);

    int seconds() const { return m_seconds; }
    bool limited() const { return m_seconds > 0; }
    // The lock timeout of the next attempt: the whole limit for the first, then the whole
    // seconds left, at least 1 (0 without limit).
    int nextWait();
    // Limited, and less than a second left: no attempt can wait any more.
    bool exhausted() const;

private:
    int secondsLeft() const;

    int m_seconds;
    QDeadlineTimer m_deadline;
    bool m_started = false;
};
