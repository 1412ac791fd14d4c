#pragma once
// A status object of the client library for one call sequence: passes as the
// `StatusType*` of the OO API and raises Firebird::FbException on an error, which the
// callers turn into ServerError (throwServerError). For code inside platform/db only.
#include <firebird/Interface.h>

class FirebirdStatus {
public:
    FirebirdStatus();
    ~FirebirdStatus();
    FirebirdStatus(const FirebirdStatus &) = delete;
    FirebirdStatus &operator=(const FirebirdStatus &) = delete;

    Firebird::ThrowStatusWrapper *w() { return &m_wrapper; }
    Firebird::IStatus *raw() const { return m_raw; }

private:
    Firebird::IStatus *m_raw;
    Firebird::ThrowStatusWrapper m_wrapper;
};
