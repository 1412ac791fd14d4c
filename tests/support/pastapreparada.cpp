/*
 * Gives a folder filled by a callback, private to the object or shared between processes under the
 * prepared root. The shared path runs in a fixed order: take the lock, look for the marker, empty
 * the folder, fill it, write the marker.
 */
#include "support/pastapreparada.h"

#include "platform/errors.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The lock of one prepared folder, held for the life of the object.
class Trava {
public:
    // O_CLOEXEC keeps programs started by `faz` from inheriting the descriptor, which would
    // prolong the lock.
    explicit Trava(const QString &arquivo) : m_fd(::open(QFile::encodeName(arquivo).constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0600))
    {
        if (m_fd < 0)
            throw Error(QStringLiteral("Não foi possível abrir a trava %1").arg(arquivo));
        while (::flock(m_fd, LOCK_EX) != 0) {
            // A signal only interrupts the wait, so it is retried. On other errors the descriptor
            // is closed by hand, because a throwing constructor never reaches the destructor.
            if (errno != EINTR) {
                ::close(m_fd);
                throw Error(QStringLiteral("Não foi possível travar %1").arg(arquivo));
            }
        }
    }
    ~Trava() { ::close(m_fd); }   // closing lets go of the lock
    Trava(const Trava &) = delete;
    Trava &operator=(const Trava &) = delete;

private:
    int m_fd;
};

} // namespace

PastaPreparada::PastaPreparada(const QString &nome, const std::function<bool(const QString &pasta)> &faz)
{
    const QString raiz = qEnvironmentVariable("VELSARO_BANCOS_PREPARADOS");
    if (raiz.isEmpty()) {
        m_propria.emplace();
        m_path = m_propria->path();
        m_pronta = faz(m_path);
        return;
    }
    if (!QDir().mkpath(raiz))
        throw Error(QStringLiteral("Não foi possível criar a pasta %1").arg(raiz));
    m_path = raiz + QStringLiteral("/pasta-") + nome;
    const QString marca = m_path + QStringLiteral("/.pronta");
    // The lock file sits beside the folder, since removeRecursively() would delete one inside it.
    Trava trava(m_path + QStringLiteral(".trava"));
    if (QFile::exists(marca)) {
        m_pronta = true;
        return;
    }
    // Nobody else is here: whatever lies in the folder is a failed attempt.
    QDir(m_path).removeRecursively();
    if (!QDir().mkpath(m_path))
        throw Error(QStringLiteral("Não foi possível criar a pasta %1").arg(m_path));
    m_pronta = faz(m_path);
    // Written last, so a process that dies midway leaves no marker.
    if (m_pronta) {
        QFile pronta(marca);
        m_pronta = pronta.open(QIODevice::WriteOnly);
    }
}
