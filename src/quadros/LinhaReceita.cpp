/*
 * Turns the rows of a revenue line's four passes into dataset rows, with a tracing note beside
 * each amount when the pass row carries an origin. A short-lived helper holds the table, the
 * format and the unit; the initial pass appends rows, and the later passes look up a row by its
 * key and append one only when there is none. The passes share the table as their only state, so
 * their order matters: the deduction subtracts from the realised amount already stored there. The
 * two formats supply what differs between the quadros.
 */
#include "quadros/LinhaReceita.h"

#include "quadros/QuadroGerado.h"
#include "quadros/arredonda.h"

#include <cmath>

namespace LinhaReceita {

namespace {
const QString kInicial = QStringLiteral("PREV_INICIAL");
const QString kAtual = QStringLiteral("PREV_ATUAL");
const QString kAcumulado = QStringLiteral("ACUMULADO");

class Linha {
public:
    // A `Divisor` of 0 counts as 1, so no amount is divided by zero. The table, format and title
    // are kept by reference and must outlive this object.
    Linha(TabelaQuadro &tabela, const Formato &formato, int Quadro, int Seq, const QString &Titulo, int Divisor)
        : m_tabela(tabela), m_formato(formato), m_quadro(Quadro), m_seq(Seq), m_titulo(Titulo), m_divisor(Divisor == 0 ? 1 : Divisor),
          m_camposChave(QStringList{QStringLiteral("QUADRO")} + formato.chave)
    {
        // Finds where each key field sits among the texts: for quadro 2 the positions are 0, 2, 3
        // and 5. A key field must therefore also appear in `campos`.
        for (const QString &campo : formato.chave)
            m_indicesChave.push_back(int(formato.campos.indexOf(campo)));
    }

    // a(v): the amount in the unit, rounded.
    double valor(double v) const { return Arredonda(2, v / double(m_divisor)); }

    // The key's row; -1 when it has none.
    int localiza(const Resultado &r) const
    {
        // The values follow the order of `m_camposChave`, QUADRO first. SEQ is not part of the
        // key, so a row added by another line of the same quadro can match too.
        QVariantList valores{m_quadro};
        for (int i : m_indicesChave)
            valores << r.textos.value(i);
        return m_tabela.localiza(m_camposChave, valores);
    }

    int novaLinha(const Resultado &r, double inicial, double atual, double acumulado) const
    {
        const int l = m_tabela.acrescenta();
        m_tabela.define(l, QStringLiteral("QUADRO"), m_quadro);
        m_tabela.define(l, QStringLiteral("SEQ"), m_seq);
        for (int i = 0; i < m_formato.campos.size(); ++i)
            if (!m_formato.campos[i].isEmpty())
                m_tabela.define(l, m_formato.campos[i], r.textos.value(i));
        // With the title "  " and the texts "1112" and "Taxa", TITULO becomes "  1112 - Taxa".
        m_tabela.define(l, QStringLiteral("TITULO"), m_formato.tituloComCodigoENome
                                                         ? m_titulo + r.textos.value(0) + QStringLiteral(" - ") + r.textos.value(1)
                                                         : m_titulo);
        m_tabela.define(l, kInicial, inicial);
        m_tabela.define(l, kAtual, atual);
        m_tabela.define(l, kAcumulado, acumulado);
        return l;
    }

    // Notes a row's cell: it becomes the parcel, or (somando) gets it added.
    void anota(int linha, const QString &coluna, const Resultado &r, int sinal, bool somando) const
    {
        if (!r.origem)
            return;
        Rastreio::Celula celula;
        celula.parcelas.push_back(*r.origem);
        // Overrides the sign the parcel came with, since only the pass knows whether it adds or
        // subtracts.
        celula.parcelas.back().sinal = sinal;
        if (somando)
            m_tabela.somaOrigem(linha, coluna, celula);
        else
            m_tabela.defineOrigem(linha, coluna, std::move(celula));
    }

    void inicial(const std::vector<Resultado> &linhas) const
    {
        // No lookup here: two rows with the same key stay two dataset rows, and the later passes
        // change just the one the lookup finds.
        for (const Resultado &r : linhas)
            anota(novaLinha(r, valor(r.valor), 0.0, 0.0), kInicial, r, 1, false);
    }

    void define(const QString &coluna, const std::vector<Resultado> &linhas) const
    {
        // The amount replaces what the cell held, so if a key comes twice in a pass the last row
        // wins, for the amount and its parcel alike.
        for (const Resultado &r : linhas) {
            const double v = valor(r.valor);
            int l = localiza(r);
            if (l >= 0)
                m_tabela.edita(l, {{coluna, v}});
            else
                l = novaLinha(r, 0.0, coluna == kAtual ? v : 0.0, coluna == kAcumulado ? v : 0.0);
            anota(l, coluna, r, 1, false);
        }
    }

    void deduz(const std::vector<Resultado> &linhas) const
    {
        for (const Resultado &r : linhas) {
            // With 500.00 stored and a balance of -100.00, the absolute rule gives d = 100.00 and
            // leaves 400.00; the signed rule gives d = -100.00 and leaves 600.00.
            const bool absoluto = m_formato.deducao == Deducao::PeloValorAbsoluto;
            const double d = absoluto ? Arredonda(2, std::fabs(r.valor) / double(m_divisor)) : valor(r.valor);
            // As a sum of postings: subtracting |v| adds a balance below zero.
            const int sinal = absoluto && r.valor < 0 ? 1 : -1;
            if (const int l = localiza(r); l >= 0) {
                const double atual = m_tabela.valor(l, kAcumulado).toDouble();
                // Rounded again because the difference of two rounded doubles can carry a binary
                // residue.
                m_tabela.edita(l, {{kAcumulado, Arredonda(2, atual - d)}});
                anota(l, kAcumulado, r, sinal, true);
            } else {
                // -d as each quadro has always stored it (Arredonda answers +0 for a zero).
                anota(novaLinha(r, 0.0, 0.0, absoluto ? -d : Arredonda(2, -d)), kAcumulado, r, sinal, false);
            }
        }
    }

private:
    TabelaQuadro &m_tabela;
    const Formato &m_formato;
    int m_quadro;
    int m_seq;
    const QString &m_titulo;
    int m_divisor;
    QStringList m_camposChave;
    std::vector<int> m_indicesChave;
};
} // namespace

const Formato &formatoQuadro1()
{
    // The empty name holds the place of text 1, which reaches the row through TITULO alone.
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

void adiciona(TabelaQuadro &tabela, const Formato &formato, int Quadro, int Seq, const QString &Titulo, int Divisor, const Passos &passos)
{
    const Linha linha(tabela, formato, Quadro, Seq, Titulo, Divisor);
    // Realised must come before the deductions: `define` overwrites ACUMULADO and would erase
    // anything already subtracted.
    linha.inicial(passos.inicial);
    linha.define(kAtual, passos.atual);
    linha.define(kAcumulado, passos.realizado);
    linha.deduz(passos.deducao);
}

} // namespace LinhaReceita
