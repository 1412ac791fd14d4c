// The quadro a print generated is the value its figures' origin is read from: after the
// preview every cell answers without another read of the journal, exactly as a fresh
// generation answers it; a generation without the preview does not keep the postings.
#include "diarioquadros.h"

#include "reports/JanelasRelatorio.h"
#include "reports/ModuloQuadroBase.h"
#include "reports/OrigemQuadro.h"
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
        ASSERT_TRUE(gerado->comChaves());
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
                    // The value the preview printed: no database is opened for it.
                    pedido.acesso = AcessoBanco{diario.banco.pasta() + QStringLiteral("/nao-existe.fdb")};
                    pedido.gerado = gerado;
                    PedidoOrigem novo = pedido;
                    novo.acesso = AcessoBanco{diario.banco.path()};
                    novo.gerado.reset();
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
    EXPECT_FALSE(m->quadroGerado()->comChaves());
    // Asked about such a quadro, the origin generates its own, keeping the keys.
    PedidoOrigem pedido;
    pedido.acesso = AcessoBanco{diario.banco.path()};
    pedido.quadro = 3;
    pedido.linha = 1;
    pedido.coluna = QStringLiteral("EMPENHADO");
    pedido.fim = QDate(2024, 3, 31);
    pedido.gerado = m->quadroGerado();
    const ResultadoOrigem r = OrigemQuadro::Calcula(pedido);
    EXPECT_FALSE(r.lancamentos.isEmpty());
    EXPECT_EQ(r.totalCentavos, std::llround(r.valorQuadro * 100));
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
