/*
 * Keeps the program's single set of diagnostic hooks, swapped as a whole, and implements the
 * parameter lookups over a database connection of their own, which closes with its owner.
 */
#include "diagnostics/contextodiagnostico.h"

#include "data/TFDConnection.h"
#include "data/TFDQuery.h"
#include "platform/errors.h"


namespace {

ContextoDiagnostico &contexto()
{
    // Built at first use, so it is ready even for callers that run during static initialisation.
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
    // The constructor is private, out of make_unique's reach. If open() throws, the unique_ptr
    // frees the object.
    std::unique_ptr<ConexaoParametrosFirebird> conexao(new ConexaoParametrosFirebird(AcessoBanco{banco, usuario, senha}));
    conexao->m_conexao->open();
    return conexao;
}

ConexaoParametrosFirebird::ConexaoParametrosFirebird(const AcessoBanco &acesso) : m_conexao(std::make_unique<TFDConnection>(acesso)) {}

// Defined here because the header only declares TFDConnection, and deleting it needs the complete
// type.
ConexaoParametrosFirebird::~ConexaoParametrosFirebird() = default;

QVariantMap ConexaoParametrosFirebird::primeiraLinha(const QString &sql)
{
    TFDQuery consulta(m_conexao.get());
    consulta.setSql(sql);
    consulta.open();
    QVariantMap linha;
    // Without a row the map stays empty; of two columns with the same upper-cased name, the later
    // one wins.
    if (!consulta.eof())
        for (int i = 0; i < consulta.fieldCount(); ++i)
            linha.insert(consulta.fieldDefs().at(i).name.toUpper(), consulta.value(i));
    return linha;
}
