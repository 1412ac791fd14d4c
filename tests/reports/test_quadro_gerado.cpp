// The quadro a print generated is the value its figures' origin is read from: after the
// preview every cell answers without generating again, its postings read from the cell's
// groups on the module's connection, exactly as a fresh generation answers it and as a
// read that kept every posting's key answers it; no generation keeps the postings.
#include "diarioquadros.h"

#include "reports/JanelasRelatorio.h"
#include "reports/ModuloQuadroBase.h"
#include "reports/OrigemQuadro.h"
#include "quadros/ProgressoGeracao.h"
#include "quadros/QuadroGerado.h"
#include "reports/ConferenciaDiario.h"
#include "support/bancoteste.h"
#include "support/diariogolden.h"

#include <QMap>
#include <map>

#include <gtest/gtest.h>

namespace {
// The preview: what it shows is the module's generated quadro, kept while it is open.
class SemPreview : public JanelasRelatorio {
public:
    void aviso(const QString &texto) override { avisos << texto; }
    std::unique_ptr<Espera> aguarde() override { return nullptr; }
    void mostra(Report &) override
    {
        ++mostrados;
        if (modulo)
            mostrado = modulo->quadroGerado();
    }
    QStringList avisos;
    int mostrados = 0;
    const ModuloQuadroBase *modulo = nullptr;
    std::shared_ptr<const QuadroGerado> mostrado;
};

std::unique_ptr<ModuloQuadroBase> modulo(int quadro, const DiarioQuadros &diario)
{
    std::unique_ptr<ModuloQuadro> m = CriaModuloQuadro(quadro, nullptr, AcessoBanco{diario.banco.path()});
    return std::unique_ptr<ModuloQuadroBase>(static_cast<ModuloQuadroBase *>(m.release()));
}

// The EMPENHADO of a quadro's first row (of `conjunto`, empty for the quadro's only one) in
// the quadro `m` generated up to 31/03/2024, on the journal's database.
PedidoOrigem pedidoEmpenhado(const DiarioQuadros &diario, const ModuloQuadroBase &m, int quadro, const QString &conjunto = QString())
{
    PedidoOrigem pedido;
    pedido.acesso = AcessoBanco{diario.banco.path()};
    pedido.quadro = quadro;
    pedido.conjunto = conjunto;
    pedido.linha = 1;
    pedido.coluna = QStringLiteral("EMPENHADO");
    pedido.fim = QDate(2024, 3, 31);
    pedido.gerado = m.quadroGerado();
    return pedido;
}
} // namespace

TEST(QuadroGerado, OrigemDaVisualizacaoSemNovaLeitura)
{
    DiarioQuadros::garanteAplicacao();
    DiarioQuadros diario;
    for (int quadro : {1, 2, 3, 5}) {
        SCOPED_TRACE("quadro " + std::to_string(quadro));
        SemPreview janelas;
        auto m = modulo(quadro, diario);
        m->defineJanelas(&janelas);
        janelas.modulo = m.get();
        ASSERT_TRUE(m->Imprime(PeriodoDoTrimestre(), true));
        EXPECT_EQ(janelas.mostrados, 1);
        // Let go once the preview is closed; what the preview had answers below.
        EXPECT_FALSE(m->quadroGerado());
        const std::shared_ptr<const QuadroGerado> gerado = janelas.mostrado;
        ASSERT_TRUE(gerado);
        // The preview's read kept its postings aside: it answers with no read at all.
        EXPECT_TRUE(gerado->origemSemLeitura());
        // The same quadro read without keys, as headless origem reads it: a figure's postings
        // are then read from its cell's groups, on the module's connection.
        auto semChaves = modulo(quadro, diario);
        ASSERT_TRUE(semChaves->GeraDados(QDate(2024, 3, 31)));
        const std::shared_ptr<const QuadroGerado> dosGrupos = semChaves->quadroGerado();
        ASSERT_TRUE(dosGrupos && !dosGrupos->origemSemLeitura());
        int somas = 0;
        for (const TabelaQuadro &tabela : gerado->tabelas()) {
            for (int linha = 1; linha <= tabela.quantidade(); ++linha) {
                for (const FieldDef &campo : tabela.campos()) {
                    if (campo.type != FieldType::Float)
                        continue;
                    PedidoOrigem pedido;
                    pedido.quadro = quadro;
                    pedido.conjunto = tabela.nome();
                    pedido.linha = linha;
                    pedido.coluna = campo.name;
                    pedido.fim = QDate(2024, 3, 31);
                    // The value the preview printed: nothing is generated, no database is
                    // opened or read.
                    pedido.acesso = AcessoBanco{diario.banco.pasta() + QStringLiteral("/nao-existe.fdb")};
                    pedido.gerado = gerado;
                    PedidoOrigem novo = pedido;
                    novo.acesso = AcessoBanco{diario.banco.path()};
                    novo.gerado.reset();
                    PedidoOrigem lidoDosGrupos = pedido;
                    lidoDosGrupos.gerado = dosGrupos;
                    lidoDosGrupos.conexao = semChaves->Conn;
                    std::optional<ResultadoOrigem> daVisualizacao, gerada;
                    QString erroVisualizacao, erroGerado;
                    try {
                        daVisualizacao = OrigemQuadro::Calcula(pedido);
                    } catch (const CelulaSemOrigem &e) {
                        erroVisualizacao = e.message();
                    }
                    try {
                        gerada = OrigemQuadro::Calcula(novo);
                    } catch (const CelulaSemOrigem &e) {
                        erroGerado = e.message();
                    }
                    EXPECT_EQ(erroVisualizacao.toStdString(), erroGerado.toStdString());
                    ASSERT_EQ(daVisualizacao.has_value(), gerada.has_value());
                    if (!gerada)
                        continue;
                    ++somas;
                    EXPECT_EQ(daVisualizacao->valorQuadro, gerada->valorQuadro);
                    EXPECT_EQ(daVisualizacao->totalCentavos, gerada->totalCentavos);
                    EXPECT_EQ(daVisualizacao->lancamentos, gerada->lancamentos);
                    EXPECT_EQ(OrigemQuadro::Csv(*daVisualizacao), OrigemQuadro::Csv(*gerada));
                    // The rows kept compactly, as the window holds them: the same rows.
                    const ResultadoOrigem compacta = OrigemQuadro::CalculaCompacta(pedido);
                    EXPECT_TRUE(compacta.lancamentos.isEmpty());
                    ASSERT_EQ(compacta.numeroDeLinhas(), daVisualizacao->lancamentos.size());
                    for (qint64 i = 0; i < compacta.numeroDeLinhas(); ++i)
                        EXPECT_EQ(compacta.linhaDoLancamento(i), daVisualizacao->lancamentos.at(qsizetype(i))) << i;
                    EXPECT_EQ(compacta.totalCentavos, gerada->totalCentavos);
                    EXPECT_EQ(OrigemQuadro::Csv(compacta, CsvDialect::Spreadsheet), OrigemQuadro::Csv(*gerada, CsvDialect::Spreadsheet));
                    const ResultadoOrigem dosGruposLido = OrigemQuadro::Calcula(lidoDosGrupos);
                    EXPECT_EQ(dosGruposLido.totalCentavos, gerada->totalCentavos);
                    EXPECT_EQ(OrigemQuadro::Csv(dosGruposLido), OrigemQuadro::Csv(*gerada));
                }
            }
        }
        EXPECT_GT(somas, 0);
    }
}

TEST(QuadroGerado, GeracaoSemVisualizacaoNaoGuardaOsLancamentos)
{
    DiarioQuadros::garanteAplicacao();
    DiarioQuadros diario;
    auto m = modulo(3, diario);
    ASSERT_TRUE(m->GeraDados(QDate(2024, 3, 31)));
    ASSERT_TRUE(m->quadroGerado());
    EXPECT_FALSE(m->quadroGerado()->origemSemLeitura());
    // Asked about such a quadro, the origin reads the cell's postings from its groups, on a
    // connection of its own.
    PedidoOrigem pedido = pedidoEmpenhado(diario, *m, 3);
    const ResultadoOrigem r = OrigemQuadro::Calcula(pedido);
    EXPECT_FALSE(r.lancamentos.isEmpty());
    EXPECT_EQ(r.totalCentavos, std::llround(r.valorQuadro * 100));
}

// A posting committed after the print, in one of the figure's groups: the postings read
// now no longer make the printed figure, so the origin says so instead of a list whose
// total differs from the value shown.
TEST(QuadroGerado, OrigemDepoisDeOutroLancamentoNoGrupoPedeNovaGeracao)
{
    DiarioQuadros::garanteAplicacao();
    DiarioQuadros diario;
    auto m = modulo(3, diario);
    ASSERT_TRUE(m->GeraDados(QDate(2024, 3, 31)));
    PedidoOrigem pedido = pedidoEmpenhado(diario, *m, 3);
    const ResultadoOrigem antes = OrigemQuadro::Calcula(pedido);
    ASSERT_FALSE(antes.lancamentos.isEmpty());
    EXPECT_EQ(antes.totalCentavos, std::llround(antes.valorQuadro * 100));
    const qint64 chave = antes.lancamentos.first().first().toLongLong();
    m->Conn->close();
    diario.banco.executa(QStringLiteral("INSERT INTO CONDIA_TCE (PK_CONDIA_TCE, DATAE, BALCO, IE, DEBIT, CREDI, CODRE, FONGRUPO, VINGRUPO, "
                                        "VINCODIGO, CDFUNCAO, CDSUBFUNCAO, CDCATEC, FICHA_DES, PKEMP) SELECT PK_CONDIA_TCE + 1000000, DATAE, BALCO, "
                                        "IE, DEBIT, CREDI, CODRE, FONGRUPO, VINGRUPO, VINCODIGO, CDFUNCAO, CDSUBFUNCAO, CDCATEC, FICHA_DES, PKEMP "
                                        "FROM CONDIA_TCE WHERE PK_CONDIA_TCE = %1")
                             .arg(chave));
    try {
        OrigemQuadro::Calcula(pedido);
        FAIL() << "a list that no longer makes the printed figure was shown";
    } catch (const CelulaSemOrigem &) {
        FAIL() << "answered as a cell without postings";
    } catch (const DiarioAlterado &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Gere o quadro de novo"))) << e.message().toStdString();
    }
    // A new generation answers with the new posting.
    ASSERT_TRUE(m->GeraDados(QDate(2024, 3, 31)));
    pedido.gerado = m->quadroGerado();
    const ResultadoOrigem depois = OrigemQuadro::Calcula(pedido);
    EXPECT_EQ(depois.lancamentos.size(), antes.lancamentos.size() + 1);
    EXPECT_EQ(depois.totalCentavos, std::llround(depois.valorQuadro * 100));
}

// "Cancelar" while the postings are read stops the read (Abort), nothing answered.
TEST(QuadroGerado, OrigemCanceladaParaALeitura)
{
    DiarioQuadros::garanteAplicacao();
    DiarioQuadros diario;
    auto m = modulo(5, diario);
    ASSERT_TRUE(m->GeraDados(QDate(2024, 3, 31)));
    CancelamentoGeracao cancelamento;
    cancelamento.pede();
    PedidoOrigem pedido = pedidoEmpenhado(diario, *m, 5, QStringLiteral("cdsQ5C"));
    pedido.conexao = m->Conn;
    pedido.cancelamento = &cancelamento;
    EXPECT_THROW(OrigemQuadro::Calcula(pedido), Abort);
    cancelamento.limpa();
    EXPECT_FALSE(OrigemQuadro::Calcula(pedido).lancamentos.isEmpty());
}

// What a generation leaves out travels in the generated value, counted in its own read by
// the journal check's reasons: eight damaged postings add to Quadro 1 the six on its revenue
// account (two per fault) and to Quadro 3 the two on its expenditure account.
TEST(QuadroGerado, ContaPorMotivoOQueALeituraDeixaDeFora)
{
    DiarioQuadros::garanteAplicacao();
    BancoTeste banco;
    carregaDiarioGolden(banco);
    const QDate fim(2024, 4, 30);
    const QStringList codigos = ConferenciaDiario::Codigos();
    const struct {
        int quadro;
        QMap<QString, qint64> acrescidos;
    } casos[] = {
        {1, {{QStringLiteral("SEM_TIPO"), 2}, {QStringLiteral("FORA_DO_EXERCICIO"), 2}, {QStringLiteral("VALOR_NULO"), 2}}},
        {3, {{QStringLiteral("FICHA_INEXISTENTE"), 2}}},
    };
    std::map<int, QuadroGerado::Omitidos> antes;
    for (const auto &caso : casos) {
        std::unique_ptr<ModuloQuadro> m = CriaModuloQuadro(caso.quadro, nullptr, AcessoBanco{banco.path()});
        auto *base = static_cast<ModuloQuadroBase *>(m.get());
        ASSERT_TRUE(base->GeraDados(fim));
        antes[caso.quadro] = base->quadroGerado()->omitidos();
        EXPECT_TRUE(antes[caso.quadro].contados);
    }
    acrescentaLancamentosComFalhas(banco);
    for (const auto &caso : casos) {
        SCOPED_TRACE("quadro " + std::to_string(caso.quadro));
        std::unique_ptr<ModuloQuadro> m = CriaModuloQuadro(caso.quadro, nullptr, AcessoBanco{banco.path()});
        auto *base = static_cast<ModuloQuadroBase *>(m.get());
        ASSERT_TRUE(base->GeraDados(fim));
        const QuadroGerado::Omitidos &depois = base->quadroGerado()->omitidos();
        ASSERT_TRUE(depois.contados);
        qint64 total = 0;
        for (int i = 0; i < codigos.size(); ++i) {
            const qint64 n = caso.acrescidos.value(codigos.at(i));
            EXPECT_EQ(depois.porFalha[size_t(i)], antes[caso.quadro].porFalha[size_t(i)] + n) << codigos.at(i).toStdString();
            total += n;
        }
        EXPECT_EQ(depois.lancamentos, antes[caso.quadro].lancamentos + total);
        // The module keeps it once the quadro is let go, and says it in words.
        EXPECT_EQ(base->omitidos().lancamentos, depois.lancamentos);
        EXPECT_TRUE(base->textoOmitidos().contains(QStringLiteral("%1 lançamentos").arg(depois.lancamentos))) << base->textoOmitidos().toStdString();
    }
}
