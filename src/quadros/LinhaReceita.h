#pragma once
// The ledger line of the revenue quadros (1 and 2): the result rows of four passes over the
// journal (initial forecast, updated forecast, realised amount, deductions) become one
// dataset row per key. Each generator answers its passes' rows (from the journal read, or
// from any other source of the same rows); how the rows become cells is decided here once.
#include "quadros/RastreioQuadro.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TabelaQuadro;
class TClientDataSet;
class RastreioQuadro;

namespace LinhaReceita {

// How the deduction pass lowers the realised amount (ACUMULADO) by its balance v.
enum class Deducao {
    // Quadro 1: by Arredonda(2, |v| / Divisor), so a deduction lowers it whatever its sign.
    PeloValorAbsoluto,
    // Quadro 2: by Arredonda(2, v / Divisor), so a balance below zero raises it.
    PeloValorComSinal,
};

// The quadro's rows: which fields a result row's texts fill and which of them find a row.
struct Formato {
    // The fields the texts of a result row fill, in their order; an empty name marks a text
    // that fills no field of its own.
    QStringList campos;
    // The fields of the lookup after QUADRO (a plain match, first row in insertion order).
    QStringList chave;
    Deducao deducao = Deducao::PeloValorComSinal;
    // When set, TITULO is the line's title followed by texts 0 and 1 joined by " - " (Quadro
    // 1: indentation, CODRE, NOMRE); otherwise TITULO is the line's title.
    bool tituloComCodigoENome = false;
};

// Quadro 1: a row per revenue code (RECEITA = CODRE; TITULO = the line's indentation, CODRE,
// " - ", NOMRE; texts CODRE and NOMRE); a deduction lowers the amount by its absolute value.
const Formato &formatoQuadro1();
// Quadro 2: a row per source group, linkage and revenue code (texts FONGRUPO, FONGRUPODESC,
// VINGRUPO, VINCODIGO, VINCODIGONOME, CODRE, NOMRE; key FONGRUPO, VINGRUPO, VINCODIGO,
// CODRE; TITULO = the line's title); a deduction lowers the amount by its signed balance.
const Formato &formatoQuadro2();

// One result row of a pass.
struct Resultado {
    QStringList textos;   // in the order of Formato::campos; empty where the query gave null
    double valor = 0;     // the pass's amount as the query gives it (null counts as 0), before the unit
    // The groups the row sums and its side. The line gives the parcel its sign.
    std::optional<Rastreio::Parcela> origem;
};

// The rows of the four passes, in the order each query returns them (an absent pass has none).
struct Passos {
    std::vector<Resultado> inicial;     // PREV_INICIAL: every row is a new dataset row
    std::vector<Resultado> atual;       // PREV_ATUAL: set on the key's row, or a new row
    std::vector<Resultado> realizado;   // ACUMULADO: set on the key's row, or a new row
    std::vector<Resultado> deducao;     // lowers ACUMULADO of the key's row, or a new row of -d
};

// Adds the line's rows to `tabela` (with the quadro's fields): QUADRO, SEQ, the
// descriptive fields, PREV_INICIAL, PREV_ATUAL and ACUMULADO, each amount divided by
// `Divisor` and rounded by Arredonda(2, ...); every cell notes its parcels.
void adiciona(TabelaQuadro &tabela, const Formato &formato, int Quadro, int Seq, const QString &Titulo, int Divisor, const Passos &passos);
// The same on a dataset's rows (defined with the binding, reports/LigacaoQuadro.cpp); with
// `rastreio`, the cells note their parcels there.
void adiciona(TClientDataSet *CDS, const Formato &formato, int Quadro, int Seq, const QString &Titulo, int Divisor, const Passos &passos,
              RastreioQuadro *rastreio = nullptr);

} // namespace LinhaReceita
