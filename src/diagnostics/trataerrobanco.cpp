// TrataErroBanco: the suite's treatment of a database error text that a caller caught.
// Every rule that matches shows its own box, so one text may give several.
#include "diagnostics/caixamensagem.h"
#include "diagnostics/contextodiagnostico.h"
#include "diagnostics/textoerro.h"
#include "diagnostics/tfrmappexception.h"

#include <QCoreApplication>
#include <optional>

using namespace textoerro;

namespace {

// The box texts of the rules below, with \r as their line break. All but K6 break off where a
// detail is added: K1 and K2 take the whole error text, K3 and K4 the excerpt cut by trecho, K5
// and K7 the upper-case text, K8 the name of the user who locked the database.
const QString K1 = QStringLiteral(
    "Violação de Chave Única de Detalhamento ao inserir descontos de pagamento!\r\rConforme parametrizado, o sistema "
    "está controlando o saldo financeiro do desconto pelo Detalhamento da Ficha de Receita. \r\rVerifique se existe "
    "Detalhamento da Conta Corrente igual o Detalhamento da Ficha de Receita. \r\rOBS: Esta verificação ocorre "
    "independente do Detalhamento da Conta Corrente possuir data de encerramento. \r\rDescrição do problema: \r");
const QString K2 = QStringLiteral(
    "Ocorreram Problemas com conflito de transação! \r\rTente novamente! Se persistir o problema entre em contato com "
    "seu representante ou suporte técnico, informando o problema abaixo.\r\rDescrição do problema: \r");
const QString K3 = QStringLiteral(
    "Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo devido já existir uma anulação! "
    "\rA Operação será cancelada.\r\r Checagem:");
const QString K4 = QStringLiteral(
    "Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando alterar ou excluir...\rA Operação "
    "será cancelada.\r\r Erro de chave estrangeira:");
const QString K5 = QStringLiteral(
    "Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será cancelada.\r");
const QString K6 = QStringLiteral("Atenção!!! \r\rCampo de Preenchimento Obrigatório!!!\r\rFavor Informar um Valor");
const QString K7 = QStringLiteral(
    "Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar Atualização do TABDEF...\r\rPode ser "
    "Necessário Atualizar o Banco do Exercicio Anterior\r\rErro Campo Não Encontrado:");
const QString K8 = QStringLiteral(
    "Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!\r\rA Operação será cancelada."
    "\r\rUsuário responsável pelo bloqueio: ");

// Boxes of B1 and B2 warn and belong to the main window; the others are errors with no owner.
void caixaAtencao(const QString &texto)
{
    // Pending events are handled before the box opens, so other slots of the program may run
    // inside this call.
    QCoreApplication::processEvents();
    const ContextoDiagnostico &ctx = ContextoDiagnostico::atual();
    QWidget *dono = ctx.janelaPrincipal ? ctx.janelaPrincipal() : nullptr;
    CaixaMensagem::mostra(dono, texto, QStringLiteral("Atenção"), CaixaMensagem::Icone::Aviso, CaixaMensagem::Ok);
}

void caixaErro(const QString &texto)
{
    QCoreApplication::processEvents();
    CaixaMensagem::mostra(nullptr, texto, QStringLiteral("Erro"), CaixaMensagem::Icone::Erro, CaixaMensagem::Ok);
}

// A line feed and M from where the key begins up to and including the next double quote.
QString trecho(const QString &M, const QString &U, const QString &chave)
{
    // The position is found in U but used on M, so both must match character for character, and
    // the caller must already know that U contains the key. For a text holding "FK_ITEM" in double
    // quotes and the key FK_, the result is a line feed, FK_ITEM and its closing quote; with no
    // later quote, the rest of M is taken.
    const qsizetype inicio = U.indexOf(chave);
    const qsizetype aspas = M.indexOf(QLatin1Char('"'), inicio);
    return QStringLiteral("\n") + (aspas < 0 ? M.mid(inicio) : M.mid(inicio, aspas - inicio + 1));
}

// A column absent from the row comes as an invalid QVariant, which counts as null, so an empty row
// reads as empty texts.
QString texto(const QVariant &valor)
{
    return valor.isNull() ? QString() : valor.toString();
}

// Runs `consulta` on a connection of its own that lives only for the rule. Any failure
// (opening, querying) answers nothing.
template<typename F>
auto comConexaoParametros(F consulta) -> std::optional<decltype(consulta(std::declval<ConexaoParametros &>()))>
{
    const ContextoDiagnostico &ctx = ContextoDiagnostico::atual();
    if (!ctx.abreConexaoParametros)
        return std::nullopt;
    try {
        // The connection is destroyed on return, so what `consulta` gives back must own its
        // values, as the two structs below do.
        std::unique_ptr<ConexaoParametros> conexao = ctx.abreConexaoParametros();
        if (!conexao)
            return std::nullopt;
        return consulta(*conexao);
    } catch (...) {
        // An exception let out here would leave TrataErroBanco before its remaining rules and its
        // last box. Nothing means the question could not be asked; an answer with empty fields
        // means it was asked and no value was found.
        return std::nullopt;
    }
}

struct ParametrosDesconto {
    QString receitaDetalhe;
    QString ctaPagDesco;
};

struct Bloqueio {
    bool bloqueado = false;
    QString nome;
    QString mensagem;
};

} // namespace

bool TrataErroBanco(const QString &M)
{
    // The keys are in capitals and searched in U, so the case of the incoming text does not
    // matter; M keeps the original wording.
    const QString U = maiusculas(M);
    // Decides at the end whether the general box is still needed.
    bool reportado = false;

    if (U.contains(QLatin1String("UNQ1_DESCON_DETALHE")) && U.contains(QLatin1String("_RECEIT_DESCON_DETALHE"))
        && U.contains(QLatin1String("_DESCSUB")) && U.contains(QLatin1String("_SUBORD"))) {
        const auto parametros = comConexaoParametros([](ConexaoParametros &conexao) {
            const ContextoDiagnostico &ctx = ContextoDiagnostico::atual();
            // The extra condition refers to the table by the alias A and is glued to queries that
            // already end in a space.
            const QString filtro = ctx.filtraDBAtual ? ctx.filtraDBAtual(QStringLiteral("A"), QStringLiteral("AND"))
                                                     : QString();
            ParametrosDesconto p;
            p.receitaDetalhe = apara(texto(conexao.primeiraLinha(
                                         QStringLiteral("SELECT A.* FROM CONFIG_TAVU A WHERE A.modulo = 'CONTAS' AND "
                                                        "A.parametro = 'RECEITA_DETALHE' ")
                                         + filtro)
                                         .value(QStringLiteral("VALOR"))));
            p.ctaPagDesco = apara(texto(conexao.primeiraLinha(
                                      QStringLiteral("SELECT A.* FROM CONFIG_TAVU A WHERE A.modulo = 'CONTAS' AND "
                                                     "A.parametro = 'CTA_PAG_DESCO' ")
                                      + filtro)
                                      .value(QStringLiteral("VALOR"))));
            return p;
        });
        reportado = false;
        // The box needs both a readable configuration and a value that fits: with S in both
        // parameters nothing is shown here, and the text is left to the later rules or to the
        // general box.
        if (parametros
            && (parametros->receitaDetalhe == QLatin1String("N") || parametros->receitaDetalhe == QLatin1String("ME")
                || parametros->ctaPagDesco == QLatin1String("N"))) {
            caixaAtencao(K1 + M);
            reportado = true;
        }
    }
    if (U.contains(QLatin1String("DEADLOCK"))) {
        caixaAtencao(K2 + M);
        reportado = true;
    }
    if (U.contains(QLatin1String("VALOR_MENOR_ANULADO"))) {
        caixaErro(K3 + trecho(M, U, QStringLiteral("VALOR_MENOR_ANULADO")));
        reportado = true;
    }
    // The key may stand anywhere in the text, and the excerpt starts at the key, not at the start
    // of the name around it.
    if (U.contains(QLatin1String("FK_"))) {
        caixaErro(K4 + trecho(M, U, QStringLiteral("FK_")));
        reportado = true;
    }
    // One condition for both fragments, so a text that has the two still gives a single box.
    if (U.contains(QLatin1String("UNIQUE INDEX")) || U.contains(QLatin1String("PK_"))) {
        caixaErro(K5 + U);
        reportado = true;
    }
    if (U.contains(QLatin1String("MUST HAVE A VALUE"))) {
        caixaErro(K6);
        reportado = true;
    }
    if (U.contains(QLatin1String("COLUMN UNKNOWN"))) {
        caixaErro(K7 + U);
        reportado = true;
    }
    // These keys have accents, hence QStringLiteral: QLatin1String would read each byte of the
    // UTF-8 source as a character and never match.
    if (U.contains(QStringLiteral("OPERAÇÃO NÃO PERMITIDA, BANCO DE DADOS BLOQUEADO!"))
        || U.contains(QStringLiteral("FALHA CATASTRÓFICA"))) {
        const auto bloqueio = comConexaoParametros([](ConexaoParametros &conexao) {
            const QVariantMap linha =
                conexao.primeiraLinha(QStringLiteral("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI"));
            Bloqueio b;
            b.bloqueado = texto(linha.value(QStringLiteral("BLOQBANCO"))) == QLatin1String("S");
            b.nome = texto(linha.value(QStringLiteral("BLOQNOME")));
            b.mensagem = texto(linha.value(QStringLiteral("BLOQMSG")));
            return b;
        });
        // Three outcomes: no answer leaves the text to the general box, a locked database shows
        // who locked it and why, and an answer without the lock (a missing row included) shows M
        // as it came.
        if (!bloqueio) {
            reportado = false;
        } else {
            if (bloqueio->bloqueado)
                caixaErro(K8 + bloqueio->nome + "\r" + QStringLiteral("Mensagem do usuário: ") + bloqueio->mensagem + "\r"
                          + "\r" + QStringLiteral("Erro:") + M);
            else
                caixaErro(M);
            reportado = true;
        }
    }
    if (!reportado)
        caixaErro(QStringLiteral("Ocorreram Problemas...\r") + M);
    return true;
}
