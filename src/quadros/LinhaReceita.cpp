/*
 * Turns the result rows of the four revenue passes into dataset rows, one cell at a time. A Linha
 * object holds what the passes of one ledger line share: the dataset, the format, the title, the
 * unit and the optional trace. The initial pass appends rows, and each later pass looks for its
 * key's row and appends one when none is found. All of them depend on the dataset's current row: a
 * lookup or an append selects it, then the edit and the trace note act on that same row.
 */
#include "quadros/LinhaReceita.h"

#include "quadros/arredonda.h"
#include "data/TClientDataSet.h"

#include <cmath>

namespace LinhaReceita {

namespace {
const QString kInicial = QStringLiteral("PREV_INICIAL");
const QString kAtual = QStringLiteral("PREV_ATUAL");
const QString kAcumulado = QStringLiteral("ACUMULADO");

class Linha {
public:
    // A Divisor of 0 counts as 1, so no amount is divided by zero. The format and the title are
    // kept as references and must outlive the object.
    Linha(TClientDataSet *CDS, const Formato &formato, int Quadro, int Seq, const QString &Titulo, int Divisor, RastreioQuadro *rastreio)
        : m_cds(CDS), m_formato(formato), m_quadro(Quadro), m_seq(Seq), m_titulo(Titulo), m_divisor(Divisor == 0 ? 1 : Divisor),
          m_rastreio(rastreio), m_camposChave(QStringLiteral("QUADRO;") + formato.chave.join(QLatin1Char(';')))
    {
        // Positions in a result row's texts, so each key name must also be in campos. Quadro 2's
        // key FONGRUPO, VINGRUPO, VINCODIGO, CODRE gives 0, 2, 3 and 5.
        for (const QString &campo : formato.chave)
            m_indicesChave.push_back(int(formato.campos.indexOf(campo)));
    }

    // a(v): the amount in the unit, rounded.
    double valor(double v) const { return Arredonda(2, v / double(m_divisor)); }

    // Finds the key's row (and makes it current).
    bool localiza(const Resultado &r) const
    {
        // The values follow the order of m_camposChave, QUADRO first. SEQ takes no part in the
        // match.
        QVariantList valores{m_quadro};
        for (int i : m_indicesChave)
            valores << r.textos.value(i);
        return m_cds->locate(m_camposChave, valores);
    }

    void novaLinha(const Resultado &r, double inicial, double atual, double acumulado) const
    {
        m_cds->append();
        m_cds->setValue(QStringLiteral("QUADRO"), m_quadro);
        m_cds->setValue(QStringLiteral("SEQ"), m_seq);
        for (int i = 0; i < m_formato.campos.size(); ++i)
            if (!m_formato.campos[i].isEmpty())
                m_cds->setValue(m_formato.campos[i], r.textos.value(i));
        m_cds->setValue(QStringLiteral("TITULO"), m_formato.tituloComCodigoENome
                                                      ? m_titulo + r.textos.value(0) + QStringLiteral(" - ") + r.textos.value(1)
                                                      : m_titulo);
        m_cds->setValue(kInicial, inicial);
        m_cds->setValue(kAtual, atual);
        m_cds->setValue(kAcumulado, acumulado);
        m_cds->post();
    }

    // Notes the current row's cell: it becomes the parcel, or (somando) gets it added.
    void anota(const QString &coluna, const Resultado &r, int sinal, bool somando) const
    {
        if (!m_rastreio || !r.origem)
            return;
        Rastreio::Celula celula;
        celula.parcelas.push_back(*r.origem);
        celula.parcelas.back().sinal = sinal;
        if (somando)
            m_rastreio->soma(m_cds, coluna, celula);
        else
            m_rastreio->define(m_cds, coluna, celula);
    }

    // Makes no lookup, so two results with one key give two rows; later passes then change the one
    // that locate finds.
    void inicial(const std::vector<Resultado> &linhas) const
    {
        for (const Resultado &r : linhas) {
            novaLinha(r, valor(r.valor), 0.0, 0.0);
            anota(kInicial, r, 1, false);
        }
    }

    // Overwrites the cell instead of adding to it: when a key comes twice in a pass, the last
    // amount stays, and the trace is replaced along with it.
    void define(const QString &coluna, const std::vector<Resultado> &linhas) const
    {
        for (const Resultado &r : linhas) {
            const double v = valor(r.valor);
            if (localiza(r)) {
                m_cds->edit();
                m_cds->setValue(coluna, v);
                m_cds->post();
            } else {
                novaLinha(r, 0.0, coluna == kAtual ? v : 0.0, coluna == kAcumulado ? v : 0.0);
            }
            anota(coluna, r, 1, false);
        }
    }

    // Deductions accumulate: 100 and then 50 on a row of 1000 leave 850, and with no row the first
    // creates -100 and the second brings it to -150.
    void deduz(const std::vector<Resultado> &linhas) const
    {
        for (const Resultado &r : linhas) {
            const bool absoluto = m_formato.deducao == Deducao::PeloValorAbsoluto;
            // With divisor 1 and a balance of -150, quadro 1 gets d = 150 and the amount falls by
            // 150; quadro 2 gets d = -150 and it rises by 150.
            const double d = absoluto ? Arredonda(2, std::fabs(r.valor) / double(m_divisor)) : valor(r.valor);
            // As a sum of postings: subtracting |v| adds a balance below zero.
            const int sinal = absoluto && r.valor < 0 ? 1 : -1;
            if (localiza(r)) {
                m_cds->edit();
                const double atual = m_cds->fieldByName(kAcumulado)->asFloat();
                // Both operands are already rounded, but their binary difference may not be, so it
                // is rounded again before it is stored.
                m_cds->setValue(kAcumulado, Arredonda(2, atual - d));
                m_cds->post();
                anota(kAcumulado, r, sinal, true);
            } else {
                // -d as each quadro has always stored it (Arredonda answers +0 for a zero).
                novaLinha(r, 0.0, 0.0, absoluto ? -d : Arredonda(2, -d));
                anota(kAcumulado, r, sinal, false);
            }
        }
    }

private:
    TClientDataSet *m_cds;
    const Formato &m_formato;
    int m_quadro;
    int m_seq;
    const QString &m_titulo;
    int m_divisor;
    RastreioQuadro *m_rastreio;
    QString m_camposChave;
    std::vector<int> m_indicesChave;
};
} // namespace

const Formato &formatoQuadro1()
{
    // The second text, NOMRE, has no field of its own and shows only within TITULO.
    static const Formato f{{QStringLiteral("RECEITA"), QString()}, {QStringLiteral("RECEITA")}, Deducao::PeloValorAbsoluto, true};
    return f;
}

const Formato &formatoQuadro2()
{
    static const Formato f{{QStringLiteral("FONGRUPO"), QStringLiteral("FONGRUPODESC"), QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO"),
                            QStringLiteral("VINCODIGONOME"), QStringLiteral("CODRE"), QStringLiteral("NOMRE")},
                           {QStringLiteral("FONGRUPO"), QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO"), QStringLiteral("CODRE")},
                           Deducao::PeloValorComSinal,
                           false};
    return f;
}

void adiciona(TClientDataSet *CDS, const Formato &formato, int Quadro, int Seq, const QString &Titulo, int Divisor, const Passos &passos,
              RastreioQuadro *rastreio)
{
    const Linha linha(CDS, formato, Quadro, Seq, Titulo, Divisor, rastreio);
    // The order matters: the realised pass overwrites ACUMULADO, so a deduction applied before it
    // would be lost.
    linha.inicial(passos.inicial);
    linha.define(kAtual, passos.atual);
    linha.define(kAcumulado, passos.realizado);
    linha.deduz(passos.deducao);
}

} // namespace LinhaReceita
