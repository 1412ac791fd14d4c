/*
 * Creates an installation by running the program in a temporary folder, then runs further commands
 * over it, queries or changes its database file and rewrites its settings. The constructor keeps
 * the outcome of the creation without checking it, so a test looks at criacao() before relying on
 * the files. Each database call opens an attachment of its own and detaches it before returning.
 */
#include "instalacaodemo.h"

#include "data/TFDConnection.h"
#include "platform/db/firebirdclient.h"
#include "platform/errors.h"

#include <QFile>

namespace {
// Making a year of journal takes longer than a command over it.
constexpr int kEsperaDemo = 300000;
} // namespace

// m_pasta is declared before m_criacao, so the folder already exists when this initializer passes
// its path to the command.
InstalacaoDemo::InstalacaoDemo(qint64 lancamentos)
    : m_criacao(executaVelsaro({QStringLiteral("demo"), QStringLiteral("--pasta"), m_pasta.path(), QStringLiteral("--lancamentos"),
                                QString::number(lancamentos)},
                               kEsperaDemo))
{
}

SaidaVelsaro InstalacaoDemo::velsaro(const QStringList &args) const
{
    return executaVelsaro(QStringList {QStringLiteral("--pasta"), pasta()} + args, kEsperaDemo);
}

QList<QVariantList> InstalacaoDemo::linhas(const QString &sql) const
{
    FirebirdAttachment banco(arquivoBanco(), UsuarioPadraoSuite, SenhaPadraoSuite);
    const QList<QVariantList> resultado = banco.select(sql);
    banco.detach();
    return resultado;
}

void InstalacaoDemo::executa(const QString &sql) const
{
    FirebirdAttachment banco(arquivoBanco(), UsuarioPadraoSuite, SenhaPadraoSuite);
    banco.execute(sql);
    banco.detach();
}

// The old settings are truncated, not merged: lines wanted beyond the [TAVU] section must come in
// `extras`, in file order.
void InstalacaoDemo::apontaServidor(const QString &servidor, const QStringList &extras) const
{
    QFile ini(tavuIni());
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(QStringLiteral("Não foi possível gravar %1").arg(tavuIni()));
    QString texto = QStringLiteral("[TAVU]\r\nAno=2024\r\nServidor=%1\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=%2/\r\nDiretorio_Servidor=%2/\r\n")
                        .arg(servidor, pasta());
    for (const QString &linha : extras)
        texto += linha + QStringLiteral("\r\n");
    ini.write(texto.toUtf8());
}
