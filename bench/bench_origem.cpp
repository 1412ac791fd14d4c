// Times where a figure comes from against generating its quadro: headless, `velsaro origem`
// of a cell against `velsaro gerar` of the same quadro and period, whole processes in pairs
// (wall time and peak memory, the ratio of each pair); and from the preview, the lookup of
// the cell in the quadro the print generated (its postings read from the cell's groups) and
// the origin window made from it. Not run by ctest.
//
//     build/bench/bench_origem --pasta INSTALACAO --banco ARQUIVO.FDB [--repeticoes R] [--periodo Q2]
//
// INSTALACAO is a folder with its Tavu.ini (a demo: velsaro demo --pasta DIR [--lancamentos N]),
// ARQUIVO.FDB its database. The cells: Quadro 5 dataset C row 1 (EMPENHADO, the most
// postings) and Quadro 3 row 1 (EMPENHADO). R pairs (default 5) after one not counted;
// medians shown.
#include "processomedido.h"
#include "reports/JanelasRelatorio.h"
#include "reports/ModuloQuadroBase.h"
#include "reports/OrigemQuadro.h"
#include "quadros/QuadroGerado.h"
#include "shell/JanelaOrigem.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <optional>
#include <sys/resource.h>

namespace {
using bench::Medida;
using bench::executa;
using bench::mediana;

// The preview: it keeps the quadro the module printed, as the preview's origin reads it.
class SemPreview : public JanelasRelatorio {
public:
    void aviso(const QString &) override {}
    std::unique_ptr<Espera> aguarde() override { return nullptr; }
    void mostra(Report &) override { mostrado = modulo->quadroGerado(); }
    const ModuloQuadroBase *modulo = nullptr;
    std::shared_ptr<const QuadroGerado> mostrado;
};

struct Celula {
    int quadro;
    QString conjunto;
    int linha;
    QString coluna;
};
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QString pasta, banco, periodo = QStringLiteral("Q2");
    int repeticoes = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--pasta"))
            pasta = args[i + 1];
        else if (args[i] == QLatin1String("--banco"))
            banco = args[i + 1];
        else if (args[i] == QLatin1String("--repeticoes"))
            repeticoes = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--periodo"))
            periodo = args[i + 1];
    }
    if (pasta.isEmpty() || banco.isEmpty()) {
        out << "uso: bench_origem --pasta INSTALACAO --banco ARQUIVO.FDB [--repeticoes R] [--periodo Q2]\n";
        return 1;
    }
    const QString velsaro = QCoreApplication::applicationDirPath() + QStringLiteral("/../velsaro");
    QTemporaryDir saida;
    const Celula celulas[] = {{5, QStringLiteral("cdsQ5C"), 1, QStringLiteral("EMPENHADO")}, {3, QStringLiteral("cdsQ3"), 1, QStringLiteral("EMPENHADO")}};

    out << "headless (processos inteiros, em pares; medianas)\n";
    for (const Celula &c : celulas) {
        const QStringList gerar{velsaro, QStringLiteral("--pasta"), pasta, QStringLiteral("gerar"), QStringLiteral("--quadro"), QString::number(c.quadro),
                                QStringLiteral("--periodo"), periodo, QStringLiteral("--csv"), saida.path()};
        const QStringList origem{velsaro, QStringLiteral("--pasta"), pasta, QStringLiteral("origem"), QStringLiteral("--quadro"), QString::number(c.quadro),
                                 QStringLiteral("--conjunto"), c.conjunto, QStringLiteral("--linha"), QString::number(c.linha), QStringLiteral("--coluna"),
                                 c.coluna, QStringLiteral("--periodo"), periodo, QStringLiteral("--csv"), saida.filePath(QStringLiteral("origem.csv"))};
        std::vector<double> tg, to, razao, mg, mo;
        for (int r = 0; r <= repeticoes; ++r) {
            const Medida g = executa(gerar);
            const Medida o = executa(origem);
            if (g.status != 0 || o.status != 0) {
                out << "  falhou: gerar " << g.status << ", origem " << o.status << "\n";
                return 1;
            }
            if (r == 0)
                continue;
            tg.push_back(g.segundos);
            to.push_back(o.segundos);
            razao.push_back(o.segundos / g.segundos);
            mg.push_back(double(g.picoKb));
            mo.push_back(double(o.picoKb));
        }
        out << QStringLiteral("  Quadro %1 %2 linha %3 %4: gerar %5 s %6 MB, origem %7 s %8 MB, origem/gerar %9 (memória %10)\n")
                   .arg(c.quadro)
                   .arg(c.conjunto)
                   .arg(c.linha)
                   .arg(c.coluna)
                   .arg(mediana(tg), 0, 'f', 3)
                   .arg(mediana(mg) / 1024, 0, 'f', 0)
                   .arg(mediana(to), 0, 'f', 3)
                   .arg(mediana(mo) / 1024, 0, 'f', 0)
                   .arg(mediana(razao), 0, 'f', 2)
                   .arg(mediana(mo) / mediana(mg), 0, 'f', 2);
        out.flush();
    }

    out << "da visualização (a consulta no quadro impresso e a janela feita dela; medianas)\n";
    // The process's peak once the first print is done, before any origin is asked: what the
    // print itself holds (the first cell's quadro; later ones only add to the peak).
    std::optional<double> picoImpressao;
    for (const Celula &c : celulas) {
        std::vector<double> consulta, janela, geracao;
        int lancamentos = 0;
        for (int r = 0; r <= repeticoes; ++r) {
            std::unique_ptr<ModuloQuadro> m = CriaModuloQuadro(c.quadro, nullptr, AcessoBanco{banco});
            auto *base = static_cast<ModuloQuadroBase *>(m.get());
            SemPreview janelas;
            janelas.modulo = base;
            base->defineJanelas(&janelas);
            const Periodo p = Periodo::doCodigo(periodo, 2024);
            QElapsedTimer g;
            g.start();
            base->Imprime(p, true);
            geracao.push_back(g.nsecsElapsed() / 1e9);
            if (!picoImpressao) {
                rusage usoImpressao{};
                getrusage(RUSAGE_SELF, &usoImpressao);
                picoImpressao = double(usoImpressao.ru_maxrss) / 1024;
            }
            PedidoOrigem pedido;
            pedido.acesso = AcessoBanco{banco};
            pedido.quadro = c.quadro;
            pedido.conjunto = c.conjunto;
            pedido.linha = c.linha;
            pedido.coluna = c.coluna;
            pedido.fim = p.fim();
            pedido.gerado = janelas.mostrado;
            // The cell's postings are read on the module's connection, as the preview reads them.
            pedido.conexao = base->Conn;
            QElapsedTimer t;
            t.start();
            // As the window's "De onde vem este valor?" asks for it: the rows kept compactly.
            ResultadoOrigem resultado = OrigemQuadro::CalculaCompacta(pedido);
            const double s1 = t.nsecsElapsed() / 1e9;
            lancamentos = int(resultado.numeroDeLinhas());
            JanelaOrigem j(std::move(resultado));
            j.show();
            QApplication::processEvents();
            const double s2 = t.nsecsElapsed() / 1e9;
            if (r == 0)
                continue;
            consulta.push_back(s1);
            janela.push_back(s2);
        }
        rusage uso{};
        getrusage(RUSAGE_SELF, &uso);
        out << QStringLiteral("  Quadro %1 %2 linha %3 %4: impressão %5 s, pico do processo %6 MB (depois da primeira impressão, antes de uma consulta: %7 MB)\n")
                   .arg(c.quadro)
                   .arg(c.conjunto)
                   .arg(c.linha)
                   .arg(c.coluna)
                   .arg(mediana(geracao), 0, 'f', 3)
                   .arg(double(uso.ru_maxrss) / 1024, 0, 'f', 0)
                   .arg(*picoImpressao, 0, 'f', 0);
        out << QStringLiteral("  Quadro %1 %2 linha %3 %4: %5 lançamentos, consulta %6 s, janela mostrada %7 s\n")
                   .arg(c.quadro)
                   .arg(c.conjunto)
                   .arg(c.linha)
                   .arg(c.coluna)
                   .arg(lancamentos)
                   .arg(mediana(consulta), 0, 'f', 3)
                   .arg(mediana(janela), 0, 'f', 3);
        out.flush();
    }
    return 0;
}
