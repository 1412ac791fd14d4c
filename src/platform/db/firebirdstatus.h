#pragma once
// Helpers of the client library's object API, for code inside platform/db only.
//
// FirebirdStatus: a status object for one call sequence; passes as the `StatusType*` of
// the API and raises Firebird::FbException on an error, which the callers turn into
// ServerError (throwServerError).
//
// FirebirdRef: the owner of one interface of the API. Its destructor releases (or, for a
// disposable builder, disposes) what it still holds, so an exception on the way leaks
// nothing. Calls that end an interface on the server and release it themselves on
// success (free, close, commit, rollback, detach) are followed by forget().
#include <firebird/Interface.h>

#include <utility>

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

template <class T>
class FirebirdRef {
public:
    FirebirdRef() = default;
    explicit FirebirdRef(T *p) : m_p(p) { }
    ~FirebirdRef() { reset(); }
    FirebirdRef(const FirebirdRef &) = delete;
    FirebirdRef &operator=(const FirebirdRef &) = delete;
    FirebirdRef(FirebirdRef &&other) noexcept : m_p(std::exchange(other.m_p, nullptr)) { }
    FirebirdRef &operator=(FirebirdRef &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_p = std::exchange(other.m_p, nullptr);
        }
        return *this;
    }
    FirebirdRef &operator=(T *p)
    {
        reset(p);
        return *this;
    }

    T *get() const { return m_p; }
    T *operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    // Releases what it holds now and takes `p`.
    void reset(T *p = nullptr)
    {
        T *old = std::exchange(m_p, p);
        if (!old)
            return;
        if constexpr (requires { old->release(); })
            old->release();
        else
            old->dispose();
    }
    // Lets go without releasing: the interface was already released by the call that
    // ended it.
    T *forget() { return std::exchange(m_p, nullptr); }

private:
    T *m_p = nullptr;
};
