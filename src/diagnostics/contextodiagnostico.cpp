#include "diagnostics/contextodiagnostico.h"

#include "platform/errors.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

ContextoDiagnostico &contexto()
{
    static ContextoDiagnostico atual;
    return atual;
}

} // namespace

const ContextoDiagnostico &ContextoDiagnostico::atual()
{
    return contexto();
}

ContextoDiagnostico ContextoDiagnostico::define(ContextoDiagnostico novo)
{
    ContextoDiagnostico anterior = std::move(contexto());
    contexto() = std::move(novo);
    return anterior;
}

std::unique_ptr<ConexaoParametros> ConexaoParametrosFirebird::abre(const QString &banco, const QString &usuario,
                                                                   const QString &senha)
{
    // Each lookup gets a connection name of its own: the rule may run while another
    // lookup's connection is still being torn down.
    static QAtomicInteger<int> sequencia;
    const QString nome = QStringLiteral("velsaro_parametros_%1").arg(sequencia.fetchAndAddRelaxed(1));

    std::unique_ptr<ConexaoParametrosFirebird> conexao(new ConexaoParametrosFirebird(nome));
    QSqlDatabase banco_ = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
    banco_.setDatabaseName(banco);
    banco_.setUserName(usuario);
    banco_.setPassword(senha);
    banco_.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=WIN1252;ISC_DPB_SQL_ROLE_NAME=RoleName"));
    if (!banco_.open())
        throw DatabaseError(banco_.lastError().text());
    return conexao;
}

ConexaoParametrosFirebird::ConexaoParametrosFirebird(QString nomeConexao) : m_nomeConexao(std::move(nomeConexao)) {}

ConexaoParametrosFirebird::~ConexaoParametrosFirebird()
{
    {
        QSqlDatabase banco = QSqlDatabase::database(m_nomeConexao, false);
        if (banco.isOpen())
            banco.close();
    }
    QSqlDatabase::removeDatabase(m_nomeConexao);
}

QVariantMap ConexaoParametrosFirebird::primeiraLinha(const QString &sql)
{
    QSqlQuery consulta(QSqlDatabase::database(m_nomeConexao, false));
    consulta.setForwardOnly(true);
    if (!consulta.exec(sql))
        throw DatabaseError(consulta.lastError().text());
    QVariantMap linha;
    if (consulta.next()) {
        const QSqlRecord registro = consulta.record();
        for (int i = 0; i < registro.count(); ++i)
            linha.insert(registro.fieldName(i).toUpper(), consulta.value(i));
    }
    return linha;
}
