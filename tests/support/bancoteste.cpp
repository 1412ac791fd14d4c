#include "bancoteste.h"

#include "platform/db/firebirdclient.h"
#include "platform/db/scriptrunner.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// VELSARO_SCHEMA_DIR must be defined as a quoted literal, since it is joined to "/" at compile
// time.
QString schemaFile(const char *name)
{
    return QStringLiteral(VELSARO_SCHEMA_DIR "/") + QLatin1String(name);
}

// The folder of the databases made once per test run (see bancoteste.h), or empty.
QString pastaModelos()
{
    return qEnvironmentVariable("VELSARO_BANCOS_PREPARADOS");
}

// The prepared file for these options: the options and the structure scripts in its name,
// so a changed script is never answered by a database made from the old one.
QString nomeModelo(const BancoTeste::Opcoes &o)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const char *script : {"schema.sql", "schema_multi.sql", "schema_tlog.sql"}) {
        QFile f(schemaFile(script));
        if (f.open(QIODevice::ReadOnly))
            hash.addData(f.readAll());
        hash.addData(QByteArrayView("\0", 1));
    }
    return QStringLiteral("modelo-a%1-m%2-d%3-t%4-c%5-%6.fdb")
        .arg(o.ano)
        .arg(int(o.multiEntidade))
        .arg(o.db)
        .arg(int(o.logPorTriggers))
        .arg(int(o.linhaCadcli))
        .arg(QString::fromLatin1(hash.result().toHex().left(12)));
}

// Copies the prepared database to `destino`; false (leaving nothing there) when there is
// none or it cannot be copied, and the caller builds it.
bool copiaModelo(const BancoTeste::Opcoes &o, const QString &destino)
{
    const QString pasta = pastaModelos();
    if (pasta.isEmpty())
        return false;
    const QString modelo = pasta + QLatin1Char('/') + nomeModelo(o);
    if (!QFile::exists(modelo))
        return false;
    if (QFile::copy(modelo, destino))
        return true;
    QFile::remove(destino);
    return false;
}

// Offers a database just built (closed, untouched since) to the rest of the run: copied
// beside the prepared ones under a name of this process, then renamed in one step, so a
// test never copies half a file. Another process that built the same one meanwhile made
// the same file; whichever rename comes last stays.
void publicaModelo(const BancoTeste::Opcoes &o, const QString &origem)
{
    const QString pasta = pastaModelos();
    if (pasta.isEmpty() || !QDir().mkpath(pasta))
        return;
    const QString modelo = pasta + QLatin1Char('/') + nomeModelo(o);
    const QString parcial = pasta + QStringLiteral("/.") + nomeModelo(o) + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
    QFile::remove(parcial);
    if (!QFile::copy(origem, parcial) || std::rename(QFile::encodeName(parcial).constData(), QFile::encodeName(modelo).constData()) != 0)
        QFile::remove(parcial);
}

} // namespace

BancoTeste::BancoTeste() : BancoTeste(Opcoes()) {}

BancoTeste::BancoTeste(const Opcoes &opcoes)
    : m_opcoes(opcoes), m_dir(QDir::tempPath() + QStringLiteral("/velsaro_bancoteste_XXXXXX"))
{
    if (!m_dir.isValid())
        throw Error(QStringLiteral("Não foi possível criar a pasta temporária: %1").arg(m_dir.errorString()));
    const QString ano = QString::number(m_opcoes.ano);
    const QString pastaAno = m_dir.path() + QStringLiteral("/ARQ") + ano;
    if (!QDir().mkpath(pastaAno))
        throw Error(QStringLiteral("Não foi possível criar a pasta %1").arg(pastaAno));
    m_path = pastaAno + QStringLiteral("/TAVU") + ano + QStringLiteral(".FDB");
    if (copiaModelo(m_opcoes, m_path))
        return;
    constroi();
    publicaModelo(m_opcoes, m_path);
}

void BancoTeste::constroi() const
{
    const QString ano = QString::number(m_opcoes.ano);
    // Forced writes off: nothing here must survive a crash, and a flush per commit makes
    // every fixture seconds slower on a busy disk.
    createDatabase(m_path, usuario(), senha(), QStringLiteral("WIN1252"), 8192, false);

    FirebirdAttachment banco(m_path, usuario(), senha());
    ScriptRunner script(banco);
    script.runFile(schemaFile("schema.sql"));
    if (m_opcoes.multiEntidade)
        script.runFile(schemaFile("schema_multi.sql"));
    if (m_opcoes.logPorTriggers)
        script.runFile(schemaFile("schema_tlog.sql"));
    if (m_opcoes.linhaCadcli) {
        QString colunas = QStringLiteral("CLNT1, ENDERE, CGC, CID, EST, MEXER, EMPRESA, TRANSP_WEB, PCASP, "
                                         "ORCAMENTO, CIDADE_IBGE");
        QString valores = QStringLiteral("'PREFEITURA MUNICIPAL DE TESTE', 'RUA DA MATRIZ, 100 - CENTRO', "
                                         "'46.523.171/0001-04', 'TESTE', 'SP', '%1', 1, 'S', 'S', "
                                         "'IMPLANTADO', '3599999'")
                              .arg(ano);
        if (m_opcoes.multiEntidade) {
            colunas += QStringLiteral(", DB");
            valores += QStringLiteral(", %1").arg(m_opcoes.db);
        }
        banco.execute(QStringLiteral("INSERT INTO CADCLI (%1) VALUES (%2)").arg(colunas, valores));
    }
    banco.detach();
}

BancoTeste::~BancoTeste() = default;

QString BancoTeste::pasta() const
{
    return m_dir.path();
}

void BancoTeste::executa(const QString &sql) const
{
    FirebirdAttachment banco(m_path, usuario(), senha());
    banco.execute(sql);
    banco.detach();
}

void BancoTeste::executaScript(const QString &texto) const
{
    FirebirdAttachment banco(m_path, usuario(), senha());
    ScriptRunner(banco).run(texto);
    banco.detach();
}

QList<QVariantList> BancoTeste::linhas(const QString &sql) const
{
    FirebirdAttachment banco(m_path, usuario(), senha());
    // The rows are already in a list of their own when the attachment is closed, so the caller can
    // read them afterwards.
    QList<QVariantList> rows = banco.select(sql);
    banco.detach();
    return rows;
}

QVariant BancoTeste::valor(const QString &sql) const
{
    const QList<QVariantList> rows = linhas(sql);
    if (rows.isEmpty() || rows.first().isEmpty())
        return QVariant();
    return rows.first().first();
}

QString BancoTeste::escreveTavuIni(const QString &pastaDoIni, const QStringList &extras) const
{
    // The result is not checked here: if the folder cannot be made, opening the file below fails
    // and throws.
    QDir().mkpath(pastaDoIni);
    const QString arquivo = pastaDoIni + QStringLiteral("/Tavu.ini");
    QFile file(arquivo);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(QStringLiteral("Não foi possível gravar %1").arg(arquivo));
    QString texto = QStringLiteral("[TAVU]\r\n");
    texto += QStringLiteral("Caminho_Base_Dados=") + pasta() + QStringLiteral("/\r\n");
    texto += QStringLiteral("Ano=") + QString::number(m_opcoes.ano) + QStringLiteral("\r\n");
    texto += QStringLiteral("SO_Servidor=LINUX\r\n");
    // The extras follow the keys of the TAVU section and belong to it, unless one of them opens a
    // new section.
    for (const QString &linha : extras)
        texto += linha + QStringLiteral("\r\n");
    file.write(texto.toUtf8());
    return arquivo;
}
