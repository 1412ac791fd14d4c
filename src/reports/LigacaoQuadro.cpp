/*
 * Moves rows between TabelaQuadro values and client datasets, in both directions, and builds the
 * generators' dataset overloads on that. A full generation computes its tables first and then
 * writes them with preenche, replacing the dataset's rows. A step on existing rows goes through
 * aplica, which reads the dataset with tabelaDe, runs the step on a copy and writes back the
 * differences. When a RastreioQuadro is passed along, the cells' origins travel with the values;
 * it is keyed by the dataset and field, with no row number, so it must be called while the dataset
 * stands on the row concerned.
 */
#include "reports/LigacaoQuadro.h"

#include "data/TClientDataSet.h"
#include "platform/errors.h"
#include "quadros/LinhaReceita.h"
#include "quadros/MotorQuadros.h"
#include "quadros/RastreioQuadro.h"
#include "quadros/UClasseSaudeQuadro1.h"
#include "quadros/UClasseSaudeQuadro2.h"
#include "quadros/UClasseSaudeQuadro3.h"
#include "quadros/UClasseSaudeQuadro5.h"

namespace {
// Leaves the dataset open in every case. Field definitions already there win over `campos`, so the
// dataset's columns may differ from the table's in order or number, and callers must not assume
// equal positions.
void estrutura(TClientDataSet *CDS, const FieldDefs &campos)
{
    CDS->close();
    if (!CDS->hasFieldDefs()) {
        for (const FieldDef &f : campos)
            CDS->addFieldDef(f.name, f.type, f.size);
        CDS->createDataSet();
    }
    CDS->open();
}

} // namespace

namespace LigacaoQuadro {

void preenche(const TabelaQuadro &tabela, TClientDataSet *CDS, RastreioQuadro *rastreio)
{
    estrutura(CDS, tabela.campos());
    // The index is cleared before the rows go in and the table's own is set once they are all
    // posted.
    CDS->setIndexFieldNames(QString());
    CDS->emptyDataSet();
    // The dataset's own fields by the table's, by name.
    std::vector<int> indices;
    // One entry for each table column, in table order. A negative entry marks a field the dataset
    // lacks, and the copy below skips it.
    for (const FieldDef &f : tabela.campos())
        indices.push_back(CDS->fieldIndex(f.name));
    for (int l = 0; l < tabela.quantidade(); ++l) {
        CDS->append();
        // Null cells are not written, so the field keeps what append gave it.
        for (int c = 0; c < int(indices.size()); ++c)
            if (indices[size_t(c)] >= 0 && !tabela.valor(l, c).isNull())
                CDS->setValueAt(indices[size_t(c)], tabela.valor(l, c));
        CDS->post();
        // Done after the post and before the next append, while the dataset is still on this row.
        // Cells with neither parcels nor a naoSoma text have no origin to note.
        if (rastreio)
            for (int c = 0; c < int(indices.size()); ++c)
                if (const Rastreio::Celula &celula = tabela.origem(l, c); !celula.parcelas.empty() || !celula.naoSoma.isEmpty())
                    rastreio->define(CDS, tabela.campos()[c].name, celula);
    }
    CDS->setIndexFieldNames(tabela.indice());
    // Comes after the index is set, because the index decides which row is first.
    CDS->first();
}

// Builds the columns from the dataset's own fields, so column i of the table is field i of the
// dataset; aplica relies on this when it writes back by position. The dataset's cursor is moved
// and ends past the last row.
TabelaQuadro tabelaDe(TClientDataSet *CDS, const RastreioQuadro *rastreio)
{
    FieldDefs campos;
    for (int i = 0; i < CDS->fieldCount(); ++i)
        campos << FieldDef(CDS->field(i)->name(), CDS->field(i)->type(), CDS->field(i)->size());
    TabelaQuadro tabela(CDS->objectName(), campos);
    // A closed dataset gives a table with its columns and no rows, not an error.
    if (!CDS->active())
        return tabela;
    CDS->first();
    while (!CDS->eof()) {
        const int l = tabela.acrescenta();
        for (int i = 0; i < campos.size(); ++i) {
            tabela.define(l, campos[i].name, CDS->valueAt(i));
            if (rastreio) {
                Rastreio::Celula celula = rastreio->celula(CDS, campos[i].name);
                if (!celula.parcelas.empty() || !celula.naoSoma.isEmpty())
                    tabela.defineOrigem(l, campos[i].name, std::move(celula));
            }
        }
        CDS->next();
    }
    return tabela;
}

// Rows are matched by position, so `passo` may change cells and add rows at the end, but must not
// remove or reorder rows or alter the columns.
void aplica(TClientDataSet *CDS, RastreioQuadro *rastreio, const std::function<void(TabelaQuadro &)> &passo)
{
    CDS->open();
    const TabelaQuadro antes = tabelaDe(CDS, rastreio);
    // The step works on a copy, so `antes` stays as the reference for finding changed rows and for
    // telling old rows from new ones.
    TabelaQuadro depois = antes;
    passo(depois);
    // Notes the origins of row l of the result under the dataset's current row, so it is called
    // right after that row's post.
    auto anota = [&](int l) {
        if (rastreio)
            for (int c = 0; c < depois.campos().size(); ++c)
                if (const Rastreio::Celula &celula = depois.origem(l, c); !celula.parcelas.empty() || !celula.naoSoma.isEmpty())
                    rastreio->define(CDS, depois.campos()[c].name, celula);
    };
    for (int l = 0; l < antes.quantidade(); ++l) {
        bool mudou = false;
        // Nullness is compared as well as the value, since a null and a default such as 0 can
        // compare equal as variants, and the change between them would be missed.
        for (int c = 0; c < antes.campos().size() && !mudou; ++c)
            mudou = !(antes.valor(l, c) == depois.valor(l, c)) || antes.valor(l, c).isNull() != depois.valor(l, c).isNull();
        if (!mudou)
            continue;
        // Record numbers start at 1 and table rows at 0: row 0 is record 1.
        CDS->setRecNo(l + 1);
        CDS->edit();
        // Every column is written, nulls included, so that a value the step cleared is cleared in
        // the dataset too.
        for (int c = 0; c < antes.campos().size(); ++c)
            CDS->setValueAt(c, depois.valor(l, c));
        CDS->post();
        anota(l);
    }
    // With 5 rows before and 7 after, rows 5 and 6 are appended here.
    for (int l = antes.quantidade(); l < depois.quantidade(); ++l) {
        CDS->append();
        for (int c = 0; c < depois.campos().size(); ++c)
            if (!depois.valor(l, c).isNull())
                CDS->setValueAt(c, depois.valor(l, c));
        CDS->post();
        anota(l);
    }
}

void preenche(const QuadroGerado &quadro, const QList<QPair<QString, TClientDataSet *>> &conjuntos)
{
    for (const auto &conjunto : conjuntos) {
        // Looked up by name for each pair in turn; an unknown name raises Error when the datasets
        // earlier in the list are already filled. This overload notes no origins.
        const TabelaQuadro *tabela = quadro.tabela(conjunto.first);
        if (!tabela)
            throw Error(QStringLiteral("O Quadro %1 não tem o conjunto %2.").arg(quadro.quadro()).arg(conjunto.first));
        preenche(*tabela, conjunto.second);
    }
}

} // namespace LigacaoQuadro

// ---- the datasets' side of the generators ------------------------------------------

namespace MotorQuadros {

// The layout's fields matter only for a dataset without definitions; the rows of an existing one
// are not cleared here.
void preparaDataSet(TClientDataSet *CDS, Layout layout)
{
    estrutura(CDS, campos(layout));
}

// Needs an open dataset, as preparaDataSet leaves it. Only these three fields are set; the amounts
// are not touched.
void adicionaTitulo(TClientDataSet *CDS, int Quadro, int Seq, const QString &Titulo)
{
    CDS->append();
    CDS->setValue(QStringLiteral("QUADRO"), Quadro);
    CDS->setValue(QStringLiteral("SEQ"), Seq);
    CDS->setValue(QStringLiteral("TITULO"), Titulo);
    CDS->post();
}

} // namespace MotorQuadros

namespace {
// Takes the first table of the generated quadro, so Gerador::Gera must return at least one.
template<class Gerador>
void geraEm(const ContextoGeracao &Contexto, DbConnection *Conexao, TClientDataSet *CDS)
{
    const QuadroGerado quadro = Gerador::Gera(Contexto, Conexao);
    LigacaoQuadro::preenche(quadro.tabelas().front(), CDS, Contexto.Rastreio);
}

// Same binding for a Diario already at hand; the type of the second argument picks between the two
// templates.
template<class Gerador>
void geraEm(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, TClientDataSet *CDS)
{
    LigacaoQuadro::preenche(Gerador::GeraTabela(Contexto, Diario), CDS, Contexto.Rastreio);
}

// Expects the tables in the order A, B, C, at least three of them. `r` passes through unchanged so
// that both GeraQuadros overloads end the same way.
ResultadoQuadro5 preencheQuadro5(const ContextoGeracao &Contexto, const std::vector<TabelaQuadro> &tabelas, const ResultadoQuadro5 &r,
                                 TClientDataSet *CDSA, TClientDataSet *CDSB, TClientDataSet *CDSC)
{
    LigacaoQuadro::preenche(tabelas[0], CDSA, Contexto.Rastreio);
    LigacaoQuadro::preenche(tabelas[1], CDSB, Contexto.Rastreio);
    LigacaoQuadro::preenche(tabelas[2], CDSC, Contexto.Rastreio);
    return r;
}
} // namespace

void TEnsinoQ1::GeraQuadro(const ContextoGeracao &Contexto, DbConnection *Conexao, TClientDataSet *CDS)
{
    geraEm<TEnsinoQ1>(Contexto, Conexao, CDS);
}

void TEnsinoQ1::GeraQuadro(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, TClientDataSet *CDS)
{
    geraEm<TEnsinoQ1>(Contexto, Diario, CDS);
}

void TEnsinoQ2::GeraQuadro(const ContextoGeracao &Contexto, DbConnection *Conexao, TClientDataSet *CDS)
{
    geraEm<TEnsinoQ2>(Contexto, Conexao, CDS);
}

void TEnsinoQ2::GeraQuadro(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, TClientDataSet *CDS)
{
    geraEm<TEnsinoQ2>(Contexto, Diario, CDS);
}

void TEnsinoQ3::GeraQuadro(const ContextoGeracao &Contexto, DbConnection *Conexao, TClientDataSet *CDS)
{
    geraEm<TEnsinoQ3>(Contexto, Conexao, CDS);
}

void TEnsinoQ3::GeraQuadro(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, TClientDataSet *CDS)
{
    geraEm<TEnsinoQ3>(Contexto, Diario, CDS);
}

ResultadoQuadro5 TEnsinoQ5::GeraQuadros(const ContextoGeracao &Contexto, DbConnection *Conexao, TClientDataSet *CDSA, TClientDataSet *CDSB,
                                        TClientDataSet *CDSC)
{
    ResultadoQuadro5 r;
    // Gera fills `r` through the pointer while it builds the tables, so it has to run before `r`
    // is handed on.
    const QuadroGerado quadro = Gera(Contexto, Conexao, &r);
    return preencheQuadro5(Contexto, quadro.tabelas(), r, CDSA, CDSB, CDSC);
}

ResultadoQuadro5 TEnsinoQ5::GeraQuadros(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, TClientDataSet *CDSA, TClientDataSet *CDSB,
                                        TClientDataSet *CDSC)
{
    ResultadoQuadro5 r;
    const std::vector<TabelaQuadro> tabelas = GeraTabelas(Contexto, Diario, &r);
    return preencheQuadro5(Contexto, tabelas, r, CDSA, CDSB, CDSC);
}

void TEnsinoQ5::GeraQuadroA(const ContextoGeracao &Contexto, DbConnection *Conexao, TClientDataSet *CDS)
{
    // Table A is derived from Quadro 1, which is generated anew here. The binding gets no
    // rastreio, so the dataset's cells note no origin.
    const QuadroGerado q1 = TEnsinoQ1::Gera(Contexto, Conexao);
    LigacaoQuadro::preenche(GeraTabelaA(q1.tabelas().front()), CDS);
}

BasesAplicacao TEnsinoQ5::GeraQuadroB(const ContextoGeracao &Contexto, DbConnection *Conexao, TClientDataSet *CDS)
{
    const QuadroGerado q1 = TEnsinoQ1::Gera(Contexto, Conexao);
    BasesAplicacao bases;
    // `bases` is filled while the argument is evaluated, before the dataset is written;
    // GeraQuadroC takes a value of this type as its input.
    LigacaoQuadro::preenche(GeraTabelaB(q1.tabelas().front(), &bases), CDS);
    return bases;
}

ValoresAplicacao TEnsinoQ5::GeraQuadroC(const ContextoGeracao &Contexto, const BasesAplicacao &Bases, DbConnection *Conexao, TClientDataSet *CDS)
{
    // Table C needs the rows of Quadro 3 together with the bases passed in; `liquida` is filled by
    // GeraTabelaC.
    const QuadroGerado q3 = TEnsinoQ3::Gera(Contexto, Conexao);
    ValoresAplicacao liquida;
    LigacaoQuadro::preenche(GeraTabelaC(q3.tabelas().front(), Bases, &liquida), CDS);
    return liquida;
}

// ---- the generators' steps on a dataset's rows ---------------------------------------

void LinhaReceita::adiciona(TClientDataSet *CDS, const Formato &formato, int Quadro, int Seq, const QString &Titulo, int Divisor,
                            const Passos &passos, RastreioQuadro *rastreio)
{
    // The argument `t` is a TabelaQuadro, so the call inside picks the table overload and does not
    // come back here. The same holds for the CalculaFormula and AdicionaLinha wrappers below.
    LigacaoQuadro::aplica(CDS, rastreio, [&](TabelaQuadro &t) { adiciona(t, formato, Quadro, Seq, Titulo, Divisor, passos); });
}

void TEnsinoQ1::CalculaFormula(const QString &Campo, int Seq, TClientDataSet *CDS, const QString &Formula, RastreioQuadro *rastreio)
{
    LigacaoQuadro::aplica(CDS, rastreio, [&](TabelaQuadro &t) { CalculaFormula(Campo, Seq, t, Formula); });
}

void TEnsinoQ1::AdicionaLinha(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, int Quadro, int Seq, const QString &Titulo,
                              const std::optional<Consulta> &Inicial, const std::optional<Consulta> &Atual,
                              const std::optional<Consulta> &Realizado, const std::optional<Consulta> &Deducao, TClientDataSet *CDS)
{
    LigacaoQuadro::aplica(CDS, Contexto.Rastreio,
                          [&](TabelaQuadro &t) { AdicionaLinha(Contexto, Diario, Quadro, Seq, Titulo, Inicial, Atual, Realizado, Deducao, t); });
}

void TEnsinoQ2::AdicionaLinha(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, int Quadro, int Seq, const QString &Titulo,
                              const std::optional<Consulta> &Inicial, const std::optional<Consulta> &Atual,
                              const std::optional<Consulta> &Realizado, const std::optional<Consulta> &Deducao, TClientDataSet *CDS)
{
    LigacaoQuadro::aplica(CDS, Contexto.Rastreio,
                          [&](TabelaQuadro &t) { AdicionaLinha(Contexto, Diario, Quadro, Seq, Titulo, Inicial, Atual, Realizado, Deducao, t); });
}

void TEnsinoQ3::AdicionaLinha(const ContextoGeracao &Contexto, const DiarioAgregado &Diario, int Quadro, int Seq, const QString &Titulo,
                              const std::optional<Consulta> &Inicial, const std::optional<Consulta> &Atualizado,
                              const std::optional<Consulta> &Empenhado, const std::optional<Consulta> &Liquidado,
                              const std::optional<Consulta> &Pago, TClientDataSet *CDS)
{
    LigacaoQuadro::aplica(CDS, Contexto.Rastreio, [&](TabelaQuadro &t) {
        AdicionaLinha(Contexto, Diario, Quadro, Seq, Titulo, Inicial, Atualizado, Empenhado, Liquidado, Pago, t);
    });
}

void TEnsinoQ5::GeraQuadroA(TClientDataSet *Quadro1, TClientDataSet *CDS, RastreioQuadro *rastreio)
{
    // Reads the rows Quadro1 already holds instead of generating them, so it must be filled and
    // open first: a closed dataset counts as having no rows. The same rastreio serves to read the
    // source's origins and to note the new ones.
    LigacaoQuadro::preenche(GeraTabelaA(LigacaoQuadro::tabelaDe(Quadro1, rastreio)), CDS, rastreio);
}

BasesAplicacao TEnsinoQ5::GeraQuadroB(TClientDataSet *Quadro1, TClientDataSet *CDS, RastreioQuadro *rastreio)
{
    BasesAplicacao bases;
    LigacaoQuadro::preenche(GeraTabelaB(LigacaoQuadro::tabelaDe(Quadro1, rastreio), &bases), CDS, rastreio);
    return bases;
}

ValoresAplicacao TEnsinoQ5::GeraQuadroC(TClientDataSet *Quadro3, const BasesAplicacao &Bases, TClientDataSet *CDS, RastreioQuadro *rastreio)
{
    ValoresAplicacao liquida;
    LigacaoQuadro::preenche(GeraTabelaC(LigacaoQuadro::tabelaDe(Quadro3, rastreio), Bases, &liquida), CDS, rastreio);
    return liquida;
}
