#pragma once
// Where each amount of a generated quadro comes from. Every amount cell of a QuadroGerado
// carries a Rastreio::Celula: the groups of journal postings that made it and how they
// were counted (which side minus which, with what sign, whether the null rule zeroed the
// sum); formula rows and Quadro 5 carry the union of the cells they add. When the journal
// was read keeping the posting keys (PedidoDiario::chaves), a cell is answered posting by
// posting, from the very read and the very decisions that produced it.
//
// RastreioQuadro keeps those cells for the rows of datasets filled through the binding
// (reports/LigacaoQuadro), when a generation into datasets runs with one in its context.
#include "quadros/DiarioAgregado.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct MemRow;
class MemDataSet;

namespace Rastreio {

// One result row of a pass as the generator used it: its groups (indices into the
// journal read's receitas() or despesas()), the side it takes, its sign in the cell,
// and whether the pass's sum was null (a side without any amount), which stores 0.
struct Parcela {
    std::shared_ptr<const std::vector<int>> grupos;
    bool despesa = false;
    bool debitoMenosCredito = true;
    int sinal = 1;
    bool nula = false;
};

// What a cell is: a sum of parcels, or something that is not a sum of postings.
struct Celula {
    std::vector<Parcela> parcelas;
    QString naoSoma;   // when not empty: why the cell is not a sum of postings

    void junta(const Celula &outra, int sinal);
};

// One posting as it counts in a cell.
struct Contribuicao {
    const LancamentoDiario *lancamento = nullptr;
    int grupo = -1;
    bool despesa = false;
    qint64 centavos = 0;   // signed, as the cell counts it
    QString motivo;        // why it counts as 0 (the null rule), empty otherwise
};

// The postings of a cell, one per posting key (a posting counted twice adds up), in the
// order of the keys. Needs a read that kept the keys.
std::vector<Contribuicao> contribuicoes(const DiarioAgregado &diario, const Celula &celula);

// The same postings, one by one in the same order, read on demand on `Conexao` from the
// cell's groups (DiarioAgregado::leLancamentos): for a read that kept no keys. Each
// posting's Contribuicao points at a posting that lives only during the call of `recebe`.
using RecebeContribuicao = std::function<void(const Contribuicao &contribuicao)>;
void leContribuicoes(const DiarioAgregado &diario, const Celula &celula, DbConnection *Conexao, const RecebeContribuicao &recebe,
                     const CancelamentoGeracao *cancelamento = nullptr);

} // namespace Rastreio

class RastreioQuadro {
public:
    // The journal read the generation used (kept alive for the answers).
    void defineDiario(std::shared_ptr<const DiarioAgregado> diario) { m_diario = std::move(diario); }
    const DiarioAgregado *diario() const { return m_diario.get(); }

    // The current row of `CDS` (after its post): the cell becomes `celula`, or gets it added.
    void define(MemDataSet *CDS, const QString &coluna, Rastreio::Celula celula);
    void soma(MemDataSet *CDS, const QString &coluna, const Rastreio::Celula &celula, int sinal = 1);
    void naoSoma(MemDataSet *CDS, const QString &coluna, const QString &motivo);

    // The cell of the current row of `CDS`; an empty sum when nothing was noted.
    Rastreio::Celula celula(MemDataSet *CDS, const QString &coluna) const;
    Rastreio::Celula celula(const MemRow *linha, const QString &coluna) const;

    // The postings of a cell, one per posting key (a posting counted twice adds up), in
    // the order of the keys. Needs the read to have kept the keys.
    std::vector<Rastreio::Contribuicao> contribuicoes(const Rastreio::Celula &celula) const;

    // A parcel of a pass's result row.
    static Rastreio::Parcela parcela(const std::vector<int> &grupos, bool despesa, bool debitoMenosCredito, int sinal,
                                     const SomaLancamentos &soma);

private:
    struct Linha {
        std::shared_ptr<MemRow> guarda;   // keeps the row's address from being reused
        QHash<QString, Rastreio::Celula> celulas;
    };
    Linha &linha(MemDataSet *CDS);
    std::shared_ptr<const DiarioAgregado> m_diario;
    QHash<const MemRow *, Linha> m_linhas;
};
