/*
 * Records which groups of journal postings made each amount of a quadro, and turns that record
 * back into single postings. Cells are noted per dataset row and column while rows are filled,
 * each as signed parcels or as a reason why it is no sum. Later a cell is resolved against the
 * journal read its group numbers came from: contribuicoes uses the postings held in memory,
 * leContribuicoes fetches them through a connection, and both weigh amounts with valorNaParcela. A
 * cell therefore has meaning only together with that read.
 */
#include "quadros/RastreioQuadro.h"

#include "platform/dataset/memdataset.h"
#include "platform/errors.h"

#include <algorithm>
#include <unordered_map>

void Rastreio::Celula::junta(const Celula &outra, int sinal)
{
    // The first reason stays when both cells have one. Parcels are appended below in either case,
    // so a cell can hold a reason and parcels together.
    if (!outra.naoSoma.isEmpty() && naoSoma.isEmpty())
        naoSoma = outra.naoSoma;
    for (Parcela p : outra.parcelas) {
        // Signs multiply, so subtracting a cell that itself subtracts gives a plus: -1 joined with
        // -1 becomes 1. The loop works on copies, which leaves the signs in outra alone while the
        // group list stays shared.
        p.sinal *= sinal;
        parcelas.push_back(std::move(p));
    }
}

Rastreio::Parcela RastreioQuadro::parcela(const std::vector<int> &grupos, bool despesa, bool debitoMenosCredito, int sinal,
                                          const SomaLancamentos &soma)
{
    Rastreio::Parcela p;
    p.grupos = std::make_shared<const std::vector<int>>(grupos);
    p.despesa = despesa;
    p.debitoMenosCredito = debitoMenosCredito;
    p.sinal = sinal;
    // SUM(a) - SUM(b) is null when either side has no amount at all; the quadro stores 0.
    p.nula = soma.debitos == 0 || soma.creditos == 0;
    return p;
}

RastreioQuadro::Linha &RastreioQuadro::linha(MemDataSet *CDS)
{
    const std::shared_ptr<MemRow> atual = CDS->currentRow();
    if (!atual)
        throw Error(QStringLiteral("O conjunto %1 não tem linha atual.").arg(CDS->objectName()));
    // Rows are keyed by address, and an unseen row gets an empty entry here. Callers use the
    // returned reference at once, because a later insertion may move the hash's entries.
    Linha &l = m_linhas[atual.get()];
    l.guarda = atual;
    return l;
}

void RastreioQuadro::define(MemDataSet *CDS, const QString &coluna, Rastreio::Celula celula)
{
    linha(CDS).celulas.insert(coluna, std::move(celula));
}

void RastreioQuadro::soma(MemDataSet *CDS, const QString &coluna, const Rastreio::Celula &celula, int sinal)
{
    // An unseen column starts as an empty cell, so the first addition needs no define before it.
    linha(CDS).celulas[coluna].junta(celula, sinal);
}

void RastreioQuadro::naoSoma(MemDataSet *CDS, const QString &coluna, const QString &motivo)
{
    Rastreio::Celula c;
    c.naoSoma = motivo;
    // insert replaces the cell, so parcels noted earlier for this column are dropped.
    linha(CDS).celulas.insert(coluna, c);
}

Rastreio::Celula RastreioQuadro::celula(const MemRow *linha, const QString &coluna) const
{
    const auto it = m_linhas.constFind(linha);
    if (it == m_linhas.cend())
        return {};
    return it->celulas.value(coluna);
}

Rastreio::Celula RastreioQuadro::celula(MemDataSet *CDS, const QString &coluna) const
{
    // Having no current row is no error here, unlike in linha: a null address is never a key, so
    // the lookup ends in an empty cell.
    return celula(CDS->currentRow().get(), coluna);
}

std::vector<Rastreio::Contribuicao> RastreioQuadro::contribuicoes(const Rastreio::Celula &celula) const
{
    if (!m_diario)
        throw Error(QStringLiteral("A leitura do diário não foi guardada para a origem dos valores."));
    return Rastreio::contribuicoes(*m_diario, celula);
}

namespace {
const QString &motivoSomaNula()
{
    static const QString motivo = QStringLiteral("soma nula: no grupo da linha, DEBIT ou CREDI não tem nenhum valor, e o quadro conta 0");
    return motivo;
}

// What a posting counts in a parcel: a null amount counts as nothing in SUM; a null sum
// counts the group as 0.
qint64 valorNaParcela(const Rastreio::Parcela &p, const LancamentoDiario &l)
{
    // With debito 300, credito 100, debitoMenosCredito and sinal -1 the result is -200; with nula
    // set it is 0.
    return p.nula ? 0 : p.sinal * (p.debitoMenosCredito ? l.debito - l.credito : l.credito - l.debito);
}
} // namespace

void Rastreio::leContribuicoes(const DiarioAgregado &diario, const Celula &celula, DbConnection *Conexao, const RecebeContribuicao &recebe,
                               const CancelamentoGeracao *cancelamento)
{
    // The parcels each group of the cell counts in (a group may count in several).
    std::unordered_map<int, std::vector<const Parcela *>> receitas, despesas;
    for (const Parcela &p : celula.parcelas)
        if (p.grupos)
            for (int g : *p.grupos)
                (p.despesa ? despesas : receitas)[g].push_back(&p);
    auto grupos = [](const std::unordered_map<int, std::vector<const Parcela *>> &mapa) {
        std::vector<int> v;
        v.reserve(mapa.size());
        for (const auto &[g, parcelas] : mapa)
            v.push_back(g);
        // Hash order is unspecified; sorting makes the same cell always ask for its groups in the
        // same order.
        std::sort(v.begin(), v.end());
        return v;
    };
    diario.leLancamentos(Conexao, grupos(receitas), grupos(despesas), [&](bool despesa, int grupo, const LancamentoDiario &l) {
        Contribuicao c;
        c.lancamento = &l;
        c.grupo = grupo;
        c.despesa = despesa;
        // Every parcel using this group is added before recebe is called, so a group counted once
        // with 1 and once with -1 gives a single contribution of 0.
        for (const Parcela *p : (despesa ? despesas : receitas).at(grupo)) {
            c.centavos += valorNaParcela(*p, l);
            if (p->nula && c.motivo.isEmpty())
                c.motivo = motivoSomaNula();
        }
        recebe(c);
    }, cancelamento);
}

std::vector<Rastreio::Contribuicao> Rastreio::contribuicoes(const DiarioAgregado &diario, const Celula &celula)
{
    // Every posting as each parcel counts it, then in the order of (kind, posting key): a
    // posting that reaches the cell twice adds up, and keeps where it was met first.
    struct Passagem {
        bool despesa;
        qint64 chave;
        const LancamentoDiario *lancamento;
        int grupo;
        qint64 centavos;
        bool nula;
    };
    std::vector<Passagem> passagens;
    size_t total = 0;
    // This first round only measures, so that passagens is allocated once. Group numbers index the
    // read unchecked and must come from this same diario.
    for (const Parcela &p : celula.parcelas)
        if (p.grupos)
            for (int g : *p.grupos)
                total += (p.despesa ? diario.despesas()[size_t(g)].lancamentos : diario.receitas()[size_t(g)].lancamentos).size();
    passagens.reserve(total);
    for (const Parcela &p : celula.parcelas) {
        if (!p.grupos)
            continue;
        for (int g : *p.grupos) {
            const std::vector<LancamentoDiario> &lancamentos =
                p.despesa ? diario.despesas()[size_t(g)].lancamentos : diario.receitas()[size_t(g)].lancamentos;
            for (const LancamentoDiario &l : lancamentos) {
                passagens.push_back({p.despesa, l.chave, &l, g, valorNaParcela(p, l), p.nula});
            }
        }
    }
    // Revenues come first, as false sorts before true. The stable sort keeps equal keys in parcel
    // order, which the "met first" rule relies on.
    std::stable_sort(passagens.begin(), passagens.end(), [](const Passagem &a, const Passagem &b) {
        return a.despesa != b.despesa ? a.despesa < b.despesa : a.chave < b.chave;
    });
    const QString &motivoNulo = motivoSomaNula();
    std::vector<Contribuicao> lista;
    for (size_t i = 0; i < passagens.size();) {
        Contribuicao c;
        c.lancamento = passagens[i].lancamento;
        c.grupo = passagens[i].grupo;
        c.despesa = passagens[i].despesa;
        size_t j = i;
        // Passages of 500 and -200 with one key become one contribution of 300. A single null
        // parcel sets motivo, even when another parcel gives a non-zero amount.
        for (; j < passagens.size() && passagens[j].despesa == passagens[i].despesa && passagens[j].chave == passagens[i].chave; ++j) {
            c.centavos += passagens[j].centavos;
            if (passagens[j].nula && c.motivo.isEmpty())
                c.motivo = motivoNulo;
        }
        lista.push_back(std::move(c));
        i = j;
    }
    return lista;
}
