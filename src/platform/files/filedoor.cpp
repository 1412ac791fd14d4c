#include "platform/files/filedoor.h"

#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QMutex g_protectedMutex;
QList<ProtectedFiles::Entry> &protectedList()
{
    static QList<ProtectedFiles::Entry> list;
    return list;
}

QByteArray local(const QString &path)
{
    return QFile::encodeName(path);
}

bool statPath(const QString &path, struct stat &st)
{
    return !path.isEmpty() && ::stat(local(path).constData(), &st) == 0;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString kindOf(const struct stat &st)
{
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("uma pasta");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("um canal (FIFO)");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("um dispositivo");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("um soquete");
    return QStringLiteral("um arquivo especial");
}

// The file a path writes to: symbolic links followed, so the link itself stays.
QString realTarget(const QString &target)
{
    const QFileInfo info(target);
    if (info.isSymLink()) {
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
        // A dangling link: the file it names, relative to the link's folder.
        const QString linked = info.symLinkTarget();
        return QDir::cleanPath(QDir(info.absolutePath()).absoluteFilePath(linked));
    }
    return QDir::cleanPath(info.absoluteFilePath());
}

// New files get the permissions any file of the user gets (the umask applied).
QFileDevice::Permissions newFilePermissions()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions p;
    if (mode & S_IRUSR) p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR) p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP) p |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP) p |= QFileDevice::WriteGroup;
    if (mode & S_IROTH) p |= QFileDevice::ReadOther;
    if (mode & S_IWOTH) p |= QFileDevice::WriteOther;
    return p;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// An unused name beside `path`, created empty so no one else takes it.
QString reserveName(const QString &path, const char *suffix)
{
    const QFileInfo info(path);
    QTemporaryFile file(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1String(suffix) + QStringLiteral(".XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open())
        throw Error(QStringLiteral("Não foi possível criar um arquivo temporário na pasta \"%1\": %2")
                        .arg(native(info.absolutePath()), file.errorString()));
    return file.fileName();
}

// What was written reaches the disk before it takes the target's name.
void flushToDisk(const QString &path)
{
    const int fd = ::open(local(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Checks one target; answers the real file it names and whether it exists.
QString checkTarget(const QString &target, bool &exists, OutputFiles::Protected protectedFiles = OutputFiles::Protected::Refuse)
{
    if (target.trimmed().isEmpty())
        throw Error(QStringLiteral("Informe o nome do arquivo de saída."));
    const QString real = realTarget(target);
    struct stat st;
    exists = statPath(real, st);
    if (exists && !S_ISREG(st.st_mode))
        throw Error(QStringLiteral("O destino \"%1\" já existe e não é um arquivo comum (é %2): escolha outro nome.")
                        .arg(target, kindOf(st)));
    if (const QString what = protectedFiles == OutputFiles::Protected::Refuse ? ProtectedFiles::describe(real) : QString();
        !what.isEmpty())
        throw Error(QStringLiteral("O destino \"%1\" é %2 e não será substituído: escolha outro nome.").arg(target, what));
    const QString folder = QFileInfo(real).absolutePath();
    if (!QFileInfo(folder).isDir())
        throw Error(QStringLiteral("Não foi possível gravar \"%1\": a pasta \"%2\" não existe.").arg(target, native(folder)));
    if (::access(local(folder).constData(), W_OK | X_OK) != 0)
        throw Error(QStringLiteral("Não foi possível gravar \"%1\": sem permissão de gravação na pasta \"%2\".").arg(target, native(folder)));
    if (exists && ::access(local(real).constData(), W_OK) != 0)
        throw Error(QStringLiteral("Não foi possível gravar \"%1\": o arquivo existente está protegido contra gravação.").arg(target));
    return real;
}

} // namespace

// ---------------------------------------------------------------------------------------

void ProtectedFiles::add(const QString &path, const QString &description)
{
    if (path.isEmpty())
        return;
    QMutexLocker lock(&g_protectedMutex);
    protectedList().append({path, description});
}

void ProtectedFiles::clear()
{
    QMutexLocker lock(&g_protectedMutex);
    protectedList().clear();
}

QList<ProtectedFiles::Entry> ProtectedFiles::entries()
{
    QMutexLocker lock(&g_protectedMutex);
    return protectedList();
}

QString ProtectedFiles::describe(const QString &path)
{
    for (const Entry &e : entries())
        if (sameFile(path, e.path))
            return e.description;
    return QString();
}

bool sameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    struct stat sa, sb;
    if (statPath(a, sa) && statPath(b, sb))
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return realTarget(a) == realTarget(b);
}

// ---------------------------------------------------------------------------------------

OutputFiles::OutputFiles(Protected protectedFiles) : m_protected(protectedFiles) {}

OutputFiles::~OutputFiles()
{
    if (!m_committed)
        discard();
}

void OutputFiles::prepareFolder(const QString &folder)
{
    if (folder.trimmed().isEmpty())
        throw Error(QStringLiteral("Informe o nome da pasta de saída."));
    struct stat st;
    if (statPath(folder, st)) {
        if (!S_ISDIR(st.st_mode))
            throw Error(QStringLiteral("O destino \"%1\" já existe e não é uma pasta (é %2): escolha outro nome.")
                            .arg(folder, S_ISREG(st.st_mode) ? QStringLiteral("um arquivo") : kindOf(st)));
        return;
    }
    // Every level this set creates, outermost first, so that a failed run removes them.
    QStringList created;
    for (QString level = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); !QFileInfo::exists(level);
         level = QFileInfo(level).absolutePath()) {
        created.prepend(level);
        if (QFileInfo(level).absolutePath() == level)
            break;
    }
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(folder));
    m_createdFolders += created;
}

QString OutputFiles::add(const QString &target)
{
    bool exists = false;
    const QString real = checkTarget(target, exists, m_protected);
    for (const Output &o : std::as_const(m_outputs))
        if (sameFile(real, o.real))
            throw Error(QStringLiteral("O arquivo \"%1\" foi informado como destino de duas saídas.").arg(target));

    Output output;
    output.target = target;
    output.real = real;
    output.temporary = reserveName(real, ".novo");
    // The output keeps the permissions of the file it replaces.
    QFile::setPermissions(output.temporary, exists ? QFile::permissions(real) : newFilePermissions());
    m_outputs.append(output);
    return output.temporary;
}

void OutputFiles::commit()
{
    // Checked again: something may have taken a target's place while the outputs were made.
    for (const Output &o : std::as_const(m_outputs)) {
        bool exists = false;
        checkTarget(o.target, exists, m_protected);
        flushToDisk(o.temporary);
    }
    // The old contents stay under another name until every output is in place.
    for (Output &o : m_outputs) {
        if (!QFileInfo::exists(o.real))
            continue;
        o.backup = reserveName(o.real, ".antigo");
        QFile::remove(o.backup);
        if (::link(local(o.real).constData(), local(o.backup).constData()) != 0 && !QFile::copy(o.real, o.backup))
            throw Error(QStringLiteral("Não foi possível preservar o arquivo \"%1\" antes de substituí-lo.").arg(o.target));
    }
    int done = 0;
    for (; done < m_outputs.size(); ++done) {
        const Output &o = m_outputs.at(done);
        if (std::rename(local(o.temporary).constData(), local(o.real).constData()) != 0)
            break;
    }
    if (done < m_outputs.size()) {
        const QString reason = systemError();
        const QString failed = m_outputs.at(done).target;
        for (int i = 0; i < done; ++i) {
            Output &o = m_outputs[i];
            if (o.backup.isEmpty())
                QFile::remove(o.real);
            else
                std::rename(local(o.backup).constData(), local(o.real).constData());
            // A copy that could not go back stays on disk rather than be lost.
            o.backup.clear();
            o.temporary.clear();
        }
        throw Error(QStringLiteral("Não foi possível gravar \"%1\": %2. Nenhum arquivo foi alterado.").arg(failed, reason));
    }
    for (Output &o : m_outputs) {
        if (!o.backup.isEmpty())
            QFile::remove(o.backup);
        o.backup.clear();
        o.temporary.clear();
    }
    m_committed = true;
}

void OutputFiles::discard()
{
    for (Output &o : m_outputs) {
        if (!o.temporary.isEmpty())
            QFile::remove(o.temporary);
        if (!o.backup.isEmpty())
            QFile::remove(o.backup);
        o.temporary.clear();
        o.backup.clear();
    }
    // Innermost first; a folder that holds anything else stays.
    for (auto it = m_createdFolders.crbegin(); it != m_createdFolders.crend(); ++it)
        QDir().rmdir(*it);
    m_createdFolders.clear();
}

void checkOutputTarget(const QString &target)
{
    bool exists = false;
    checkTarget(target, exists);
}

void writeTemporary(const QString &temporary, const QByteArray &bytes)
{
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        throw Error(QStringLiteral("Não foi possível gravar \"%1\": %2").arg(temporary, file.errorString()));
    file.close();
}

bool writeNewFile(const QString &target, const QByteArray &bytes)
{
    struct stat st;
    // Whatever stands under the name, even a dangling link, keeps it.
    if (!target.isEmpty() && ::lstat(local(target).constData(), &st) == 0)
        return false;
    bool exists = false;
    const QString real = checkTarget(target, exists);
    if (exists)
        return false;
    const QString temporary = reserveName(real, ".novo");
    struct RemoveTemporary {
        QString path;
        ~RemoveTemporary() { QFile::remove(path); }
    } remove{temporary};
    QFile::setPermissions(temporary, newFilePermissions());
    writeTemporary(temporary, bytes);
    flushToDisk(temporary);
    // A hard link takes the name only when it is free: nothing is ever replaced.
    if (::link(local(temporary).constData(), local(real).constData()) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // A file system without hard links: the name is created exclusively and written.
    const int fd = ::open(local(real).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        throw Error(QStringLiteral("Não foi possível gravar \"%1\": %2.").arg(target, systemError()));
    }
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const QString reason = systemError();
            ::close(fd);
            // Only the file just created goes.
            ::unlink(local(real).constData());
            throw Error(QStringLiteral("Não foi possível gravar \"%1\": %2.").arg(target, reason));
        }
        written += n;
    }
    ::fsync(fd);
    ::close(fd);
    return true;
}

void writeFileAtomically(const QString &target, const QByteArray &bytes, OutputFiles::Protected protectedFiles)
{
    OutputFiles outputs(protectedFiles);
    const QString temporary = outputs.add(target);
    writeTemporary(temporary, bytes);
    outputs.commit();
}

// ---------------------------------------------------------------------------------------

namespace {

QString sizeText(qint64 bytes)
{
    if (bytes >= 1024 * 1024)
        return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
    if (bytes >= 1024)
        return QStringLiteral("%1 KB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

// Opens for reading without blocking on a FIFO; the descriptor is a regular file of at
// most maxBytes, or Error is thrown (and nothing stays open).
int openInput(const QString &path, qint64 maxBytes, const QString &what, qint64 &size)
{
    if (path.trimmed().isEmpty())
        throw Error(QStringLiteral("Informe o arquivo com %1.").arg(what));
    // What stands under the path is looked at before it is opened: a device or a FIFO is
    // never opened at all.
    struct stat before;
    if (statPath(path, before) && !S_ISREG(before.st_mode))
        throw Error(QStringLiteral("Não foi possível ler %1 \"%2\": não é um arquivo comum (é %3).").arg(what, native(path), kindOf(before)));
    const int fd = ::open(local(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const QString reason = errno == ENOENT ? QStringLiteral("o arquivo não existe") : systemError();
        throw Error(QStringLiteral("Não foi possível ler %1 \"%2\": %3.").arg(what, native(path), reason));
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const QString kind = ::fstat(fd, &st) == 0 ? kindOf(st) : systemError();
        ::close(fd);
        throw Error(QStringLiteral("Não foi possível ler %1 \"%2\": não é um arquivo comum (é %3).").arg(what, native(path), kind));
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        throw Error(QStringLiteral("Não foi possível ler %1 \"%2\": o arquivo tem %3, mais que o limite de %4.")
                        .arg(what, native(path), sizeText(st.st_size), sizeText(maxBytes)));
    }
    // Back to blocking reads for the regular file.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size = st.st_size;
    return fd;
}

} // namespace

void checkInputFile(const QString &path, qint64 maxBytes, const QString &what)
{
    qint64 size = 0;
    ::close(openInput(path, maxBytes, what, size));
}

QByteArray readUserFile(const QString &path, qint64 maxBytes, const QString &what)
{
    qint64 size = 0;
    const int fd = openInput(path, maxBytes, what, size);
    QByteArray bytes;
    bytes.reserve(int(size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const QString reason = systemError();
            ::close(fd);
            throw Error(QStringLiteral("Não foi possível ler %1 \"%2\": %3.").arg(what, native(path), reason));
        }
        if (n == 0)
            break;
        // A file that grows while it is read stops at the limit all the same.
        if (bytes.size() + n > maxBytes) {
            ::close(fd);
            throw Error(QStringLiteral("Não foi possível ler %1 \"%2\": o arquivo passa do limite de %3.")
                            .arg(what, native(path), sizeText(maxBytes)));
        }
        bytes.append(buffer, int(n));
    }
    ::close(fd);
    return bytes;
}
