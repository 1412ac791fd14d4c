#include "demo/geradordemo.h"

#include "demo/despesasdemo.h"
#include "demo/entidadedemo.h"
#include "demo/orcamentodemo.h"
#include "demo/receitasdemo.h"

#include "platform/db/firebirdclient.h"
#include "platform/db/scriptrunner.h"
#include "platform/errors.h"
#include "platform/files/filedoor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

// Resources of a static library are registered by hand.
static void registraScriptsDemo()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this function stays at global scope.
    Q_INIT_RESOURCE(scriptsdemo);
}

namespace Demo {
namespace {

// Fills the new database: the entity's rows and the budget's tables, then a year of
// journal. Every random choice comes from one Sorteio in this order, so the same seed
// gives the same database.
ResultadoDemo preencheBanco(FirebirdAttachment &banco, const OpcoesDemo &op, double fatorExecucao)
{
    Sorteio s(op.semente);
    const Calendario cal(op.ano);

    EntidadeDemo entidade(banco, op.ano);
    entidade.cliente();
    entidade.entidades();
    if (op.documentoAssinatura)
        entidade.assinaturas(op.documentoAssinatura);
    entidade.usuarios([&op](const QString &t) { return op.cifraSenha ? op.cifraSenha(t) : t; });
    entidade.leis();
    entidade.parametros();

    OrcamentoDemo orcamento(banco);
    orcamento.receitas();
    orcamento.fontes();
    orcamento.vinculos();
    orcamento.subfuncoes();
    orcamento.categorias();
    DespesasDemo despesas(s, cal, orcamento.fichas(s), op.ano, fatorExecucao);
    ReceitasDemo receitas(s, cal);

    const qint64 total = op.lancamentos;
    Diario diario(banco, total, op.progresso);
    Empenhos empenhos(banco);
    receitas.previsoes(diario);
    despesas.dotacoes(diario);
    despesas.restosAPagar(diario, empenhos);
    despesas.execucao(diario, empenhos, total);
    receitas.arrecadacao(diario, total);
    receitas.encerramento(diario);

    if (diario.escritas() != total)
        throw Error(QStringLiteral("Erro interno da demonstração: %1 lançamentos gerados em vez de %2.")
                        .arg(diario.escritas())
                        .arg(total));
    diario.conclui();
    empenhos.conclui();
    ResultadoDemo r;
    r.lancamentos = diario.escritas();
    r.empenhos = empenhos.total();
    return r;
}

// One list serves both switching off and rebuilding, so no index is left inactive. Each name must
// exist in schema.sql, or ALTER INDEX fails.
const char *const kIndicesDiario[] = {"IX_CONDIA_TCE_BALCO", "IX_CONDIA_TCE_DATAE", "IX_CONDIA_TCE_CODRE",
                                      "IX_CONDIA_TCE_FICHA_DES", "IX_CONDIA_TCE_PKEMP"};

} // namespace
} // namespace Demo

GeradorDemo::GeradorDemo(OpcoesDemo opcoes) : m_opcoes(std::move(opcoes)) {}

QString GeradorDemo::arquivoBanco(const QString &pasta, int ano)
{
    // Both %1 take the year: folder /dados and 2024 give /dados/ARQ2024/TAVU2024.FDB.
    return QDir(pasta).absolutePath() + QStringLiteral("/ARQ%1/TAVU%1.FDB").arg(ano);
}

QString GeradorDemo::scriptEstrutura(const QString &nome)
{
    // The resources must be registered before the ":/" path can be opened.
    registraScriptsDemo();
    QFile arquivo(QStringLiteral(":/velsaro/db/") + nome);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Script de estrutura não encontrado no programa: %1").arg(nome));
    return QString::fromUtf8(arquivo.readAll());
}

ResultadoDemo GeradorDemo::gera()
{
    if (m_opcoes.lancamentos < kMinimoLancamentos || m_opcoes.lancamentos > kMaximoLancamentos)
        throw Error(QStringLiteral("O número de lançamentos deve estar entre %1 e %2.")
                        .arg(kMinimoLancamentos)
                        .arg(kMaximoLancamentos));
    const QString pasta = QDir(m_opcoes.pasta).absolutePath();
    const QString banco = arquivoBanco(pasta, m_opcoes.ano);
    if (QFileInfo::exists(banco))
        throw Error(QStringLiteral("O banco de dados %1 já existe e não será sobrescrito.").arg(banco));
    const QFileInfo ini(pasta + QStringLiteral("/Tavu.ini"));
    if (ini.exists() && !ini.isFile())
        throw Error(QStringLiteral("%1 existe e não é um arquivo.").arg(ini.filePath()));
    if (!QDir().mkpath(QFileInfo(banco).absolutePath()))
        throw Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(QFileInfo(banco).absolutePath()));

    if (m_opcoes.anosAnteriores < 0 || m_opcoes.anosAnteriores > kAnterioresMaximo)
        throw Error(QStringLiteral("O número de exercícios anteriores deve estar entre 0 e %1.").arg(kAnterioresMaximo));
    // Only a new installation gets them: a folder that already has a configuration may be a
    // real installation, whose missing years must not be filled with the demonstration's.
    const int anteriores = ini.exists() ? 0 : m_opcoes.anosAnteriores;

    // Each database is made under a temporary name beside its own and takes that name only
    // once whole: a run that is killed leaves no database in a rerun's way (the door
    // removes a dead run's temporary, and a handled signal this run's).
    const QString temporario = reserveEngineTemporary(banco, "demo");
    ResultadoDemo resultado;
    QStringList anterioresFeitos;
    try {
        resultado = criaBanco(temporario, m_opcoes, 1.0);
        for (int n = 1; n <= anteriores; ++n) {
            OpcoesDemo anterior = m_opcoes;
            anterior.ano = m_opcoes.ano - n;
            anterior.lancamentos = kLancamentosAnteriores;
            anterior.semente = m_opcoes.semente + quint64(n) * 7919u;
            anterior.progresso = nullptr;
            anterior.progressoIndices = nullptr;
            const QString alvo = arquivoBanco(pasta, anterior.ano);
            if (QFileInfo::exists(alvo)) {
                resultado.avisos << QStringLiteral("O banco de %1 já existia e foi mantido: %2").arg(anterior.ano).arg(alvo);
                continue;
            }
            if (!QDir().mkpath(QFileInfo(alvo).absolutePath()))
                throw Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(QFileInfo(alvo).absolutePath()));
            const QString temporarioAnterior = reserveEngineTemporary(alvo, "demo");
            try {
                criaBanco(temporarioAnterior, anterior, n == kAnteriorAbaixoDoMinimo ? kFatorAbaixoDoMinimo : 1.0);
                daNome(temporarioAnterior, alvo);
            } catch (...) {
                releaseTemporary(temporarioAnterior);
                throw;
            }
            releaseTemporary(temporarioAnterior);
            anterioresFeitos << alvo;
            resultado.bancosAnteriores << alvo;
        }
        // The configuration first (its writer renames it into place), the database last: a
        // run stopped between them leaves a configuration that a rerun completes.
        configuraIni(pasta, resultado);
        daNome(temporario, banco);
    } catch (...) {
        // The previous exercises this run made go with it.
        for (const QString &feito : std::as_const(anterioresFeitos))
            QFile::remove(feito);
        releaseTemporary(temporario);
        throw;
    }
    releaseTemporary(temporario);
    resultado.arquivoBanco = banco;
    return resultado;
}

ResultadoDemo GeradorDemo::criaBanco(const QString &banco, const OpcoesDemo &opcoes, double fatorExecucao)
{
    ResultadoDemo resultado;
    // Forced writes stay off while loading (a flush per commit would dominate) and
    // are switched on at the end, as in any database of the suite.
    createDatabase(banco, usuario(), senha(), QStringLiteral("WIN1252"), 8192, false);
    {
        FirebirdAttachment conexao(banco, usuario(), senha());
        ScriptRunner(conexao).run(scriptEstrutura(QStringLiteral("schema.sql")));
        conexao.execute(QStringLiteral("UPDATE VERSAO SET DATA = '%1-01-02 08:00:00'").arg(opcoes.ano));
        // Loading is faster with the journal's secondary indexes rebuilt once at the end.
        for (const char *indice : Demo::kIndicesDiario)
            conexao.execute(QStringLiteral("ALTER INDEX %1 INACTIVE").arg(QLatin1String(indice)));

        resultado = Demo::preencheBanco(conexao, opcoes, fatorExecucao);

        const qint64 indices = qint64(std::size(Demo::kIndicesDiario));
        qint64 ativos = 0;
        if (opcoes.progressoIndices)
            opcoes.progressoIndices(ativos, indices);
        for (const char *indice : Demo::kIndicesDiario) {
            conexao.execute(QStringLiteral("ALTER INDEX %1 ACTIVE").arg(QLatin1String(indice)));
            if (opcoes.progressoIndices)
                opcoes.progressoIndices(++ativos, indices);
        }
        conexao.execute(QStringLiteral("ALTER SEQUENCE GEN_CONDIA_TCE RESTART WITH %1").arg(resultado.lancamentos));
        conexao.execute(QStringLiteral("ALTER SEQUENCE GEN_DESPES RESTART WITH %1").arg(resultado.empenhos));
        conexao.detach();
    }
    setForcedWrites(banco, usuario(), senha(), true);
    return resultado;
}

void GeradorDemo::daNome(const QString &temporario, const QString &banco)
{
    // A new name only: a database that appeared meanwhile is never replaced.
    if (::link(QFile::encodeName(temporario).constData(), QFile::encodeName(banco).constData()) != 0)
        throw Error(QStringLiteral("Não foi possível dar ao banco de dados criado o nome %1: %2.").arg(banco, systemErrorText(errno)));
}

namespace {
// The usage-telemetry switch of the program's configuration (section VELSARO).
const QString kSecaoTelemetria = QStringLiteral("VELSARO");
const QString kChaveTelemetria = QStringLiteral("Telemetria");
const QString kSemTelemetria = QStringLiteral("N");
} // namespace

void GeradorDemo::configuraIni(const QString &pasta, ResultadoDemo &resultado) const
{
    const QString ini = pasta + QStringLiteral("/Tavu.ini");
    resultado.arquivoIni = ini;
    const QString secao = QStringLiteral("TAVU");
    const QString caminho = pasta + QLatin1Char('/');
    const QString ano = QString::number(m_opcoes.ano);
    const QList<QPair<QString, QString>> chaves {{QStringLiteral("Caminho_Base_Dados"), caminho},
                                                 {QStringLiteral("Ano"), ano},
                                                 {QStringLiteral("SO_Servidor"), QStringLiteral("LINUX")}};
    const bool existia = QFileInfo::exists(ini);
    if (!m_opcoes.gravaConfiguracao || !m_opcoes.leConfiguracao) {
        if (existia) {
            resultado.avisos << QStringLiteral("%1 já existia e foi mantido sem alterações.").arg(ini);
            return;
        }
        QString conteudo = QStringLiteral("[TAVU]\r\n");
        for (const auto &[chave, valor] : chaves)
            conteudo += chave + QLatin1Char('=') + valor + QStringLiteral("\r\n");
        conteudo += QStringLiteral("[%1]\r\n%2=%3\r\n").arg(kSecaoTelemetria, kChaveTelemetria, kSemTelemetria);
        writeFileAtomically(ini, conteudo.toUtf8());
        return;
    }
    // Only what the new year needs and the file lacks; what is there stays.
    for (const auto &[chave, valor] : chaves)
        if (m_opcoes.leConfiguracao(ini, secao, chave).trimmed().isEmpty())
            m_opcoes.gravaConfiguracao(ini, secao, chave, valor);
    if (!existia) {
        // A demonstration tells the maker nothing of its fictional municipality's use.
        m_opcoes.gravaConfiguracao(ini, kSecaoTelemetria, kChaveTelemetria, kSemTelemetria);
        return;
    }
    const QString caminhoAtual = m_opcoes.leConfiguracao(ini, secao, QStringLiteral("Caminho_Base_Dados")).trimmed();
    const QString anoAtual = m_opcoes.leConfiguracao(ini, secao, QStringLiteral("Ano")).trimmed();
    const QString servidorAtual = m_opcoes.leConfiguracao(ini, secao, QStringLiteral("Servidor")).trimmed();
    if (QDir::cleanPath(caminhoAtual) != QDir::cleanPath(caminho) || !servidorAtual.isEmpty())
        resultado.avisos << QStringLiteral("O Tavu.ini existente procura os bancos em %1%2, não em %3: ajuste-o para usar o banco criado.")
                                .arg(servidorAtual.isEmpty() ? QString() : servidorAtual + QLatin1Char(':'), caminhoAtual, caminho);
    else if (anoAtual != ano)
        resultado.avisos << QStringLiteral("O Tavu.ini existente abre o exercício %1; para abrir o de %2, altere a chave Ano da seção TAVU.")
                                .arg(anoAtual, ano);
}
