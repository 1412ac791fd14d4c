// The file door: every hostile target is refused and left as it was; inputs are read
// only when they are regular files within their limit.
#include "platform/errors.h"
#include "platform/files/filedoor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <utility>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// An unreadable file gives a marker text instead of an empty array, so a comparison can tell it
// from a file that has been emptied.
QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ilegivel>");
}

// ASSERT_TRUE needs a void function and leaves only this helper, so the calling test carries on
// after a failure here. The bytes reach the disk when f is destroyed on return.
void grava(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives each test a temporary folder with two protected files, the database and the configuration.
// The protected list is shared by the whole process, so it is cleared before it is filled and
// again in TearDown, before the folder itself is deleted with the fixture.
class PortaArquivos : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        banco = pasta.filePath(QStringLiteral("TAVU2024.FDB"));
        ini = pasta.filePath(QStringLiteral("Tavu.ini"));
        grava(banco, QByteArray("banco de dados intacto"));
        grava(ini, QByteArray("[TAVU]\nAno=2024\n"));
        ProtectedFiles::clear();
        // The second argument is the description that turns up in the refusal message; the cases
        // below look for parts of it.
        ProtectedFiles::add(banco, QStringLiteral("o banco de dados em uso"));
        ProtectedFiles::add(ini, QStringLiteral("o arquivo de configuração em uso"));
    }
    void TearDown() override { ProtectedFiles::clear(); }

    QTemporaryDir pasta;
    QString banco, ini;
};

} // namespace

TEST_F(PortaArquivos, DestinosHostisSaoRecusadosEFicamIntactos)
{
    const QString hard = pasta.filePath(QStringLiteral("hard.fdb"));
    // A hard link is the same file under an unrelated name, so comparing paths would not reveal
    // it; the refusal has to rest on the identity of the file.
    ASSERT_EQ(::link(QFile::encodeName(banco).constData(), QFile::encodeName(hard).constData()), 0);
    const QString simbolico = pasta.filePath(QStringLiteral("link.pdf"));
    // QFile::link makes a symbolic link, and takes the existing file first and the new name
    // second.
    ASSERT_TRUE(QFile::link(banco, simbolico));
    const QString linkIni = pasta.filePath(QStringLiteral("ini.csv"));
    ASSERT_TRUE(QFile::link(ini, linkIni));
    const QString fifo = pasta.filePath(QStringLiteral("canal"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString subpasta = pasta.filePath(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkpath(subpasta));

    // A target to refuse and a fragment of the message expected for it, so that a refusal for the
    // wrong reason also fails.
    struct Caso {
        QString alvo;
        const char *motivo;
    };
    QList<Caso> casos = {
        {banco, "banco de dados"},
        {hard, "banco de dados"},
        {simbolico, "banco de dados"},
        {ini, "configuração"},
        {linkIni, "configuração"},
        {fifo, "não é um arquivo comum"},
        {subpasta, "não é um arquivo comum"},
        {pasta.filePath(QStringLiteral("nao/existe/saida.pdf")), "não existe"},
        {QString(), "Informe"},
    };
    // A device node made here (the same kind as /dev/null), only where the test may.
    const QString dispositivo = pasta.filePath(QStringLiteral("dispositivo"));
    // Creating a device node takes root, and even root can be denied it in a container, so the
    // case is added only when mknod succeeds.
    if (::geteuid() == 0 && ::mknod(QFile::encodeName(dispositivo).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        casos.append({dispositivo, "dispositivo"});

    for (const Caso &c : casos) {
        SCOPED_TRACE(c.alvo.toStdString());
        // Taken again on each turn, so that damage is reported under the target that caused it.
        const QByteArray antesBanco = conteudo(banco), antesIni = conteudo(ini);
        try {
            writeFileAtomically(c.alvo, QByteArray("lixo"));
            ADD_FAILURE() << "aceito";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.motivo))) << e.what();
        }
        EXPECT_EQ(conteudo(banco), antesBanco);
        EXPECT_EQ(conteudo(ini), antesIni);
    }
    // The link must still be a link: a writer that renamed its temporary file over it would have
    // left a regular file there.
    EXPECT_TRUE(QFileInfo(simbolico).isSymLink());
    struct stat st;
    // stat looks at the FIFO without opening it; opening it for reading would block, as nobody
    // writes to the other end.
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // Nothing temporary left behind.
    EXPECT_TRUE(QDir(pasta.path()).entryList({QStringLiteral(".*novo*")}, QDir::Files | QDir::Hidden).isEmpty());
}

// The configuration file's own writer replaces it, through a link too, and is refused
// everything else the door refuses.
TEST_F(PortaArquivos, EscritorProprioSubstituiOProtegidoEMaisNada)
{
    const auto proprio = OutputFiles::Protected::OwnWriter;
    const QString linkIni = pasta.filePath(QStringLiteral("ini.link"));
    ASSERT_TRUE(QFile::link(ini, linkIni));
    // The write goes through the link to the file behind it, so Tavu.ini gets the new year and the
    // link stays in place.
    writeFileAtomically(linkIni, QByteArray("[TAVU]\nAno=2025\n"), proprio);
    EXPECT_EQ(conteudo(ini), QByteArray("[TAVU]\nAno=2025\n"));
    EXPECT_TRUE(QFileInfo(linkIni).isSymLink());

    const QString fifo = pasta.filePath(QStringLiteral("canal"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // std::pair deduces const char * for both literals despite their different lengths, which
    // gives the two elements the single type a braced list needs.
    for (const auto &[alvo, motivo] : {std::pair{fifo, "não é um arquivo comum"},
                                       std::pair{pasta.filePath(QStringLiteral("nao/existe/Tavu.ini")), "não existe"}}) {
        SCOPED_TRACE(alvo.toStdString());
        try {
            writeFileAtomically(alvo, QByteArray("lixo"), proprio);
            ADD_FAILURE() << "aceito";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(motivo))) << e.what();
        }
    }
    EXPECT_EQ(conteudo(banco), QByteArray("banco de dados intacto"));
}

TEST_F(PortaArquivos, ConjuntoNaoConfirmadoDeixaOsArquivosAntigos)
{
    const QString alvo = pasta.filePath(QStringLiteral("quadro.pdf"));
    grava(alvo, QByteArray("versao anterior"));
    {
        OutputFiles saidas;
        // add returns the temporary path to write to. The target keeps its old content until a
        // commit, and the destructor at the end of this block discards the temporary file.
        const QString tmp = saidas.add(alvo);
        grava(tmp, QByteArray("meia escrita"));
        // leaves without commit: an interrupted run
    }
    EXPECT_EQ(conteudo(alvo), QByteArray("versao anterior"));
    // The three are the database, the configuration file and quadro.pdf. Hidden files are
    // included, so a leftover temporary file would make it four.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);

    writeFileAtomically(alvo, QByteArray("nova"));
    EXPECT_EQ(conteudo(alvo), QByteArray("nova"));

    OutputFiles dupla;
    dupla.add(alvo);
    // Two outputs of one set may not share a target, so the second add throws.
    EXPECT_THROW(dupla.add(alvo), Error);
}

TEST_F(PortaArquivos, LeituraSoDeArquivoComumDentroDoLimite)
{
    const QString bom = pasta.filePath(QStringLiteral("layout.xml"));
    grava(bom, QByteArray(100, 'x'));
    EXPECT_EQ(readUserFile(bom, 100, QStringLiteral("o layout")).size(), 100);
    EXPECT_THROW(readUserFile(bom, 99, QStringLiteral("o layout")), Error);
    // A file just over a limit never reads as the limit itself.
    const QString grande = pasta.filePath(QStringLiteral("grande.xml"));
    grava(grande, QByteArray(4 * 1024 * 1024 + 1, 'x'));
    try {
        readUserFile(grande, 4 * 1024 * 1024, QStringLiteral("o layout"));
        ADD_FAILURE() << "lido";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("o arquivo tem 4,1 MB, mais que o limite de 4 MB"))) << e.what();
    }

    const QString fifo = pasta.filePath(QStringLiteral("canal"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString linkZero = pasta.filePath(QStringLiteral("zero.xml"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), linkZero));
    for (const QString &ruim : {fifo, linkZero, QStringLiteral("/dev/zero"), pasta.path(), pasta.filePath(QStringLiteral("falta.xml"))}) {
        SCOPED_TRACE(ruim.toStdString());
        try {
            readUserFile(ruim, 1024 * 1024, QStringLiteral("o layout"));
            ADD_FAILURE() << "lido";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("o layout"))) << e.what();
        }
    }
}

// The door's temporaries name their owner. One whose owner on this machine is gone is
// removed the next time the door writes in its folder; one of a live process, of another
// machine, of an older program (no owner in its name) or a user's file stays. The live
// ones of this process go with removeLiveTemporaries, which a handled signal runs.
TEST_F(PortaArquivos, TemporarioDeDonoMortoSaiOsOutrosFicam)
{
    const QString alvo = pasta.filePath(QStringLiteral("q.pdf"));
    QString maquina;
    {
        OutputFiles saidas;
        const QString tmp = saidas.add(alvo);
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("/\\.q\\.pdf\\.novo\\.([A-Za-z0-9-]+)-([0-9]+)\\.[A-Za-z0-9]{6}$")).match(tmp);
        ASSERT_TRUE(m.hasMatch()) << tmp.toStdString();
        EXPECT_EQ(m.captured(2).toLongLong(), qint64(::getpid()));
        maquina = m.captured(1);
        removeLiveTemporaries();
        EXPECT_FALSE(QFile::exists(tmp));
    }
    // A process that has ended (and been waited for).
    QProcess filho;
    filho.start(QStringLiteral("sleep"), {QStringLiteral("0.2")});
    ASSERT_TRUE(filho.waitForStarted());
    const qint64 morto = filho.processId();
    ASSERT_TRUE(filho.waitForFinished());
    const auto nome = [&](const char *tipo, const QString &dono) {
        return pasta.filePath(QStringLiteral(".q.pdf.%1.%2.Ab12Cd").arg(QLatin1String(tipo), dono));
    };
    const QString doMorto = maquina + QLatin1Char('-') + QString::number(morto);
    const QStringList saem = {nome("novo", doMorto), nome("antigo", doMorto), nome("restaurando", doMorto)};
    const QStringList ficam = {nome("novo", maquina + QLatin1Char('-') + QString::number(::getppid())),
                               nome("novo", QStringLiteral("outramaquina-") + QString::number(morto)),
                               pasta.filePath(QStringLiteral(".q.pdf.novo.Ab12Cd")),
                               pasta.filePath(QStringLiteral("q.pdf.novo.") + doMorto + QStringLiteral(".Ab12Cd"))};
    for (const QString &f : saem + ficam)
        grava(f, QByteArray("meia escrita"));
    writeFileAtomically(alvo, QByteArray("novo"));
    for (const QString &f : saem)
        EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    for (const QString &f : ficam)
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    EXPECT_EQ(conteudo(alvo), QByteArray("novo"));
}

// A full disk names the file the user asked for and says the disk is full, also when a
// writer hands the door the temporary of a set (as the PDF of a command does); nothing is
// left on the disk. Needs a small tmpfs, which only root can mount.
TEST_F(PortaArquivos, DiscoCheioNomeiaODestino)
{
    const QString montagem = pasta.filePath(QStringLiteral("pequeno"));
    ASSERT_TRUE(QDir().mkpath(montagem));
    if (::geteuid() != 0
        || QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                       QStringLiteral("size=64k"), QStringLiteral("tmpfs"), montagem})
               != 0)
        GTEST_SKIP() << "sem como montar um tmpfs pequeno";
    struct Desmonta {
        QString pasta;
        ~Desmonta() { QProcess::execute(QStringLiteral("umount"), {pasta}); }
    } desmonta{montagem};
    const QString alvo = montagem + QStringLiteral("/q.pdf");
    const QByteArray grande(512 * 1024, 'x');
    const auto confere = [&](const std::function<void()> &grava) {
        try {
            grava();
            ADD_FAILURE() << "gravado";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QLatin1Char('"') + alvo + QLatin1Char('"'))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("disco está cheio"))) << e.what();
            EXPECT_FALSE(e.message().contains(QStringLiteral(".novo"))) << e.what();
        }
    };
    confere([&] { writeFileAtomically(alvo, grande); });
    {
        OutputFiles saidas;
        const QString tmp = saidas.add(alvo);
        confere([&] { writeFileAtomically(tmp, grande); });
    }
    EXPECT_EQ(QDir(montagem).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A new file never takes a name that is taken, by anything; a free name gets the whole
// file and nothing else is left beside it.
TEST_F(PortaArquivos, ArquivoNovoNuncaSubstituiNada)
{
    const QString existente = pasta.filePath(QStringLiteral("existente.xml"));
    grava(existente, QByteArray("de antes"));
    const QString subpasta = pasta.filePath(QStringLiteral("pasta.xml"));
    ASSERT_TRUE(QDir().mkpath(subpasta));
    const QString quebrado = pasta.filePath(QStringLiteral("quebrado.xml"));
    ASSERT_EQ(::symlink("nao-existe.xml", QFile::encodeName(quebrado).constData()), 0);
    for (const QString &ocupado : {existente, subpasta, quebrado})
        EXPECT_FALSE(writeNewFile(ocupado, QByteArray("novo"))) << ocupado.toStdString();
    EXPECT_EQ(conteudo(existente), QByteArray("de antes"));
    EXPECT_FALSE(QFileInfo::exists(pasta.filePath(QStringLiteral("nao-existe.xml"))));
    EXPECT_THROW(writeNewFile(banco + QStringLiteral(".d/x"), QByteArray("novo")), Error);   // no such folder

    const QString livre = pasta.filePath(QStringLiteral("livre.xml"));
    EXPECT_TRUE(writeNewFile(livre, QByteArray("novo")));
    EXPECT_EQ(conteudo(livre), QByteArray("novo"));
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral(".novo")), QStringList());
}

// A rename through the door takes only a free name and leaves everything else as it was:
// a taken name (file, folder, dangling link) answers false with both files untouched; a
// source that is not a regular file, or is a file in use, is refused.
TEST_F(PortaArquivos, RenomeiaSoParaUmNomeLivre)
{
    const QString origem = pasta.filePath(QStringLiteral("legado.xml"));
    grava(origem, QByteArray("documento"));
    const QString existente = pasta.filePath(QStringLiteral("existente.xml"));
    grava(existente, QByteArray("de antes"));
    const QString subpasta = pasta.filePath(QStringLiteral("pasta.xml"));
    ASSERT_TRUE(QDir().mkpath(subpasta));
    const QString quebrado = pasta.filePath(QStringLiteral("quebrado.xml"));
    ASSERT_EQ(::symlink("nao-existe.xml", QFile::encodeName(quebrado).constData()), 0);
    for (const QString &ocupado : {existente, subpasta, quebrado})
        EXPECT_FALSE(renameWithoutReplacing(origem, ocupado)) << ocupado.toStdString();
    EXPECT_EQ(conteudo(origem), QByteArray("documento"));
    EXPECT_EQ(conteudo(existente), QByteArray("de antes"));
    EXPECT_FALSE(QFileInfo::exists(pasta.filePath(QStringLiteral("nao-existe.xml"))));

    const QString fifo = pasta.filePath(QStringLiteral("fifo.xml"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_THROW(renameWithoutReplacing(fifo, pasta.filePath(QStringLiteral("f2.xml"))), Error);
    EXPECT_THROW(renameWithoutReplacing(subpasta, pasta.filePath(QStringLiteral("p2.xml"))), Error);
    EXPECT_THROW(renameWithoutReplacing(banco, pasta.filePath(QStringLiteral("banco2.fdb"))), Error);
    EXPECT_TRUE(QFileInfo::exists(banco));

    const QString livre = pasta.filePath(QStringLiteral("_IMPORTADO_legado.xml"));
    EXPECT_TRUE(renameWithoutReplacing(origem, livre));
    EXPECT_FALSE(QFileInfo::exists(origem));
    EXPECT_EQ(conteudo(livre), QByteArray("documento"));
}

// A name that nearly fills the system's limit of a name is written (its temporary's name is
// shortened to fit), in ASCII and in accented letters; one over the limit says so, and
// nothing of either is left behind.
TEST_F(PortaArquivos, NomeNoLimiteDoSistemaEGravadoEOAcimaDizPorque)
{
    const QStringList cabem {QString(250, QLatin1Char('a')) + QStringLiteral(".csv"), QString(125, QChar(0x00E9)) + QStringLiteral(".csv")};
    for (const QString &nome : cabem) {
        SCOPED_TRACE(nome.toStdString());
        const QString alvo = pasta.filePath(nome);
        writeFileAtomically(alvo, QByteArray("x;y\n"));
        QFile f(alvo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("x;y\n"));
    }
    const QString longo = pasta.filePath(QString(300, QLatin1Char('a')) + QStringLiteral(".csv"));
    try {
        writeFileAtomically(longo, QByteArray("x"));
        ADD_FAILURE() << "gravado";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("longo demais"))) << e.what();
    }
    // Only the two files and the fixture's own: no temporary stays.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), 4)
        << QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).join(QLatin1Char(' ')).toStdString();
}
