/*
 * Stages each output in a hidden file beside its target and swaps them all in by rename at the
 * end. A folder made by preparaPasta must exist before adiciona is called for a file inside it,
 * since adiciona refuses a missing folder. The list of outputs carries the state: a non-empty
 * temporary or backup name is a file still to be cleaned up, and each step clears the names it has
 * dealt with. The destructor discards whatever remains unless confirma reached its end.
 */
#include "SaidasGerar.h"

#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray local(const QString &caminho)
{
    return QFile::encodeName(caminho);
}

// False for an empty path and for a failed stat, so `st` may be read only after true. Links are
// followed.
bool estado(const QString &caminho, struct stat &st)
{
    return !caminho.isEmpty() && ::stat(local(caminho).constData(), &st) == 0;
}

// The same file on disk: by device and inode when both exist (hard links and other
// spellings included), else by the cleaned absolute path.
bool mesmoArquivo(const QString &a, const QString &b)
{
    struct stat sa, sb;
    // If either file is missing there is no inode to compare, and only the spelling decides:
    // /a/x/../b.csv equals /a/b.csv.
    if (estado(a, sa) && estado(b, sb))
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

QString tipoDoQueExiste(const struct stat &st)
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
QString arquivoReal(const QString &destino)
{
    const QFileInfo info(destino);
    if (info.isSymLink()) {
        const QString canonico = info.canonicalFilePath();
        // A link whose target does not exist has no canonical path, so the target it names is used
        // and will be created there.
        return canonico.isEmpty() ? info.symLinkTarget() : canonico;
    }
    return QDir::cleanPath(info.absoluteFilePath());
}

// New files get the permissions any file of the user gets (the umask applied).
QFileDevice::Permissions permissoesDeArquivoNovo()
{
    // The umask can only be read by setting it, so the second call puts it straight back.
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    // With a umask of 022 this gives 0644: the owner reads and writes, the others only read.
    const mode_t modo = 0666 & ~mascara;
    QFileDevice::Permissions p;
    if (modo & S_IRUSR) p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (modo & S_IWUSR) p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (modo & S_IRGRP) p |= QFileDevice::ReadGroup;
    if (modo & S_IWGRP) p |= QFileDevice::WriteGroup;
    if (modo & S_IROTH) p |= QFileDevice::ReadOther;
    if (modo & S_IWOTH) p |= QFileDevice::WriteOther;
    return p;
}

// Call it right after the failing call, before another one overwrites errno.
QString erroDoSistema()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// An unused name beside `caminho`, created empty so no one else takes it.
QString reservaNome(const QString &caminho, const char *sufixo)
{
    const QFileInfo info(caminho);
    // For /a/q.pdf and ".novo" the name is /a/.q.pdf.novo. plus six random characters. Staying in
    // the target's folder keeps the later rename within one file system.
    QTemporaryFile arquivo(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1String(sufixo) + QStringLiteral(".XXXXXX"));
    arquivo.setAutoRemove(false);
    if (!arquivo.open())
        throw Error(QStringLiteral("Não foi possível criar um arquivo temporário na pasta \"%1\": %2")
                        .arg(QDir::toNativeSeparators(info.absolutePath()), arquivo.errorString()));
    return arquivo.fileName();
}

} // namespace

SaidasGerar::SaidasGerar(QList<Protegido> protegidos) : m_protegidos(std::move(protegidos)) {}

// Also runs when an exception unwinds the command, which is how a failed run gets cleaned up.
SaidasGerar::~SaidasGerar()
{
    if (!m_confirmado)
        descarta();
}

void SaidasGerar::preparaPasta(const QString &pasta)
{
    if (pasta.trimmed().isEmpty())
        throw Error(QStringLiteral("Informe o nome da pasta de saída."));
    struct stat st;
    if (estado(pasta, st)) {
        if (!S_ISDIR(st.st_mode))
            throw Error(QStringLiteral("O destino \"%1\" já existe e não é uma pasta (é %2): escolha outro nome.")
                            .arg(pasta, tipoDoQueExiste(st)));
        return;
    }
    // Every level this run creates, outermost first, so that a failed run removes them.
    QStringList novas;
    // Climbs until a level exists: for /a/b/c with only /a present, the list becomes /a/b, /a/b/c.
    for (QString nivel = QDir::cleanPath(QFileInfo(pasta).absoluteFilePath()); !QFileInfo::exists(nivel);
         nivel = QFileInfo(nivel).absolutePath()) {
        novas.prepend(nivel);
        // The root is its own parent, so the climb must stop there.
        if (QFileInfo(nivel).absolutePath() == nivel)
            break;
    }
    if (!QDir().mkpath(pasta))
        throw Error(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(pasta));
    m_pastasCriadas += novas;
}

QString SaidasGerar::adiciona(const QString &destino)
{
    if (destino.trimmed().isEmpty())
        throw Error(QStringLiteral("Informe o nome do arquivo de saída."));
    // The checks below use the resolved file, so a link to a protected file is refused as well;
    // messages keep the path as typed.
    const QString real = arquivoReal(destino);
    struct stat st;
    const bool existe = estado(real, st);
    if (existe && !S_ISREG(st.st_mode))
        throw Error(QStringLiteral("O destino \"%1\" já existe e não é um arquivo comum (é %2): escolha outro nome.")
                        .arg(destino, tipoDoQueExiste(st)));
    for (const Protegido &p : std::as_const(m_protegidos))
        if (!p.caminho.isEmpty() && mesmoArquivo(real, p.caminho))
            throw Error(QStringLiteral("O destino \"%1\" é %2 e não será substituído: escolha outro nome.").arg(destino, p.descricao));
    for (const Saida &s : std::as_const(m_saidas))
        if (mesmoArquivo(real, s.real))
            throw Error(QStringLiteral("O arquivo \"%1\" foi informado como destino de duas saídas.").arg(destino));

    const QString pasta = QFileInfo(real).absolutePath();
    if (!QFileInfo(pasta).isDir())
        throw Error(QStringLiteral("Não foi possível gravar \"%1\": a pasta \"%2\" não existe.").arg(destino, QDir::toNativeSeparators(pasta)));
    // Creating and renaming entries needs both write and search permission on the folder.
    if (::access(local(pasta).constData(), W_OK | X_OK) != 0)
        throw Error(QStringLiteral("Não foi possível gravar \"%1\": sem permissão de gravação na pasta \"%2\".")
                        .arg(destino, QDir::toNativeSeparators(pasta)));
    // A rename needs no write permission on the file it replaces, so without this test a read-only
    // file would be replaced silently.
    if (existe && ::access(local(real).constData(), W_OK) != 0)
        throw Error(QStringLiteral("Não foi possível gravar \"%1\": o arquivo existente está protegido contra gravação.").arg(destino));

    Saida saida;
    saida.destino = destino;
    saida.real = real;
    // Reserved only after every check has passed, so a refused target leaves nothing behind.
    saida.temporario = reservaNome(real, ".novo");
    // The output keeps the permissions of the file it replaces.
    QFile::setPermissions(saida.temporario, existe ? QFile::permissions(real) : permissoesDeArquivoNovo());
    m_saidas.append(saida);
    return saida.temporario;
}

// Works in three passes: back up the existing targets, rename the new files over them, then drop
// the backups. Until the second pass no target has been touched.
void SaidasGerar::confirma()
{
    // The old contents stay under another name until every output is in place.
    for (Saida &s : m_saidas) {
        // A target that does not exist keeps an empty backup name, which the rollback below reads
        // as "was not there before".
        if (!QFileInfo::exists(s.real))
            continue;
        s.reserva = reservaNome(s.real, ".antigo");
        // Neither link nor copy accepts an existing name, so the empty placeholder goes first.
        QFile::remove(s.reserva);
        // A hard link keeps the old contents without copying them, because the later rename
        // replaces only the name; the copy serves where links are not possible.
        if (::link(local(s.real).constData(), local(s.reserva).constData()) != 0 && !QFile::copy(s.real, s.reserva))
            throw Error(QStringLiteral("Não foi possível preservar o arquivo \"%1\" antes de substituí-lo.").arg(s.destino));
    }
    int feitas = 0;
    for (; feitas < m_saidas.size(); ++feitas) {
        const Saida &s = m_saidas.at(feitas);
        if (std::rename(local(s.temporario).constData(), local(s.real).constData()) != 0)
            break;
    }
    if (feitas < m_saidas.size()) {
        // Read before the rollback, whose own calls may change errno.
        const QString motivo = erroDoSistema();
        const QString falhou = m_saidas.at(feitas).destino;
        // If the third of three renames fails, feitas is 2: outputs 0 and 1 are undone here, while
        // the third keeps its names for descarta to remove.
        for (int i = 0; i < feitas; ++i) {
            Saida &s = m_saidas[i];
            if (s.reserva.isEmpty())
                QFile::remove(s.real);
            else
                std::rename(local(s.reserva).constData(), local(s.real).constData());
            // A copy that could not go back stays on disk rather than be lost.
            s.reserva.clear();
            // The temporary was already renamed away, so nothing is left under that name.
            s.temporario.clear();
        }
        throw Error(QStringLiteral("Não foi possível gravar \"%1\": %2. Nenhum arquivo foi alterado.").arg(falhou, motivo));
    }
    for (Saida &s : m_saidas) {
        if (!s.reserva.isEmpty())
            QFile::remove(s.reserva);
        s.reserva.clear();
        s.temporario.clear();
    }
    // Set last, so that any earlier exit by exception still leads the destructor to descarta.
    m_confirmado = true;
}

void SaidasGerar::descarta()
{
    for (const Saida &s : std::as_const(m_saidas)) {
        if (!s.temporario.isEmpty())
            QFile::remove(s.temporario);
        // This target was never replaced, so its backup is a spare link or copy and removing it
        // loses nothing.
        if (!s.reserva.isEmpty())
            QFile::remove(s.reserva);
    }
    // Innermost first; a folder that holds anything else stays.
    for (auto it = m_pastasCriadas.crbegin(); it != m_pastasCriadas.crend(); ++it)
        QDir().rmdir(*it);
}
