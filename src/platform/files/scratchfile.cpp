/*
 * Keeps a job's bulk data in an open file that has no name. Appended bytes collect in a memory
 * buffer and move to the file when the next piece would overflow it, or on an explicit flush;
 * pieces larger than the buffer go straight to the file. Reads and writes pass explicit offsets,
 * so they share no file position, and the count of bytes already in the file is where the next
 * write lands. A read sees only the file, so flush has to come first.
 */
#include "platform/files/scratchfile.h"

#include "platform/errors.h"
#include "platform/files/filedoor.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t kBuffer = size_t(1) << 16;

// The temporary folder (TMPDIR, else /tmp), or empty when it does not exist.
QString pastaTemporaria()
{
    return QDir::tempPath();
}

[[noreturn]] void falha(int erro)
{
    QString pasta = pastaTemporaria();
    if (pasta.isEmpty())
        pasta = qEnvironmentVariable("TMPDIR");
    throw Error(QStringLiteral("Não foi possível usar um arquivo temporário na pasta \"%1\": %2. Libere espaço nessa pasta e tente de novo.")
                    .arg(pasta, systemErrorText(erro)));
}
} // namespace

ScratchFile::ScratchFile()
{
    const QString temporaria = pastaTemporaria();
    if (temporaria.isEmpty())
        falha(ENOENT);
    const QByteArray pasta = QFile::encodeName(temporaria);
#ifdef O_TMPFILE
    // When this open fails the descriptor stays negative, which sends control to the named
    // fallback below.
    m_fd = ::open(pasta.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
#endif
    if (m_fd < 0) {
        // No O_TMPFILE here: a new name only this process knows, removed at once.
        QByteArray modelo = pasta + "/.velsaro-rascunho.XXXXXX";
        // mkostemp fills in the X characters within this same array, so the unlink below removes
        // the name really created. The open descriptor keeps the file usable afterwards.
        m_fd = ::mkostemp(modelo.data(), O_CLOEXEC);
        if (m_fd < 0)
            falha(errno);
        ::unlink(modelo.constData());
    }
    // append never lets the buffer grow past this size and clear keeps its capacity, so later
    // appends do not reallocate.
    m_buffer.reserve(kBuffer);
}

ScratchFile::~ScratchFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

namespace {
// Writes all of `size` bytes at `offset`; answers how many (all). Throws Error.
qint64 escreveTudo(int fd, const char *p, size_t size, qint64 offset)
{
    for (size_t feito = 0; feito < size;) {
        const ssize_t n = ::pwrite(fd, p + feito, size - feito, offset + qint64(feito));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that makes no progress is reported as a full disk; otherwise the loop would spin
        // forever.
        if (n <= 0)
            falha(n < 0 ? errno : ENOSPC);
        feito += size_t(n);
    }
    return qint64(size);
}
} // namespace

void ScratchFile::append(const void *data, size_t size)
{
    // With 65,000 bytes waiting, 1,000 more would make 66,000, over the 65,536 limit, so the
    // waiting bytes go out first. This also keeps the order right when the new piece then bypasses
    // the buffer.
    if (m_buffer.size() + size > kBuffer)
        flush();
    const char *p = static_cast<const char *>(data);
    if (size > kBuffer)
        m_written += escreveTudo(m_fd, p, size, m_written);
    else
        m_buffer.insert(m_buffer.end(), p, p + size);
}

void ScratchFile::flush()
{
    // If the write throws, neither the count nor the buffer has changed, so another flush writes
    // the same bytes at the same offset.
    m_written += escreveTudo(m_fd, m_buffer.data(), m_buffer.size(), m_written);
    m_buffer.clear();
}

void ScratchFile::read(qint64 offset, void *data, size_t size) const
{
    char *p = static_cast<char *>(data);
    for (size_t feito = 0; feito < size;) {
        const ssize_t n = ::pread(m_fd, p + feito, size - feito, offset + qint64(feito));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the end of the file came before all the requested bytes, which counts as an
        // error and not as a short read.
        if (n <= 0)
            falha(n < 0 ? errno : EIO);
        feito += size_t(n);
    }
}
