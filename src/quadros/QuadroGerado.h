#pragma once
// A generated quadro as a value: the rows of each of its tables (what cdsQ1 ... cdsQ5C
// hold), every amount cell with where it comes from. The generators build it from the
// journal's one read; the datasets, the CSV, XLSX and PDF outputs, publication and the
// origin of a figure all read the same value, which never changes once built.
#include "quadros/RastreioQuadro.h"
#include "platform/db/fielddef.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

// One table of a quadro: its fields, its rows in the order they were made, and the
// fields its rows are ordered by when read (the datasets' index).
class TabelaQuadro {
public:
    TabelaQuadro() = default;
    TabelaQuadro(QString nome, FieldDefs campos);

    const QString &nome() const { return m_nome; }
    const FieldDefs &campos() const { return m_campos; }
    // -1 for a field the table does not have (names compare without case).
    int indiceCampo(const QString &campo) const;

    // Rows in the order they were made.
    int quantidade() const { return int(m_linhas.size()); }
    const QVariant &valor(int linha, int campo) const { return m_linhas[size_t(linha)].valores[campo]; }
    QVariant valor(int linha, const QString &campo) const;
    // Where a cell comes from; an empty sum for a cell nothing was noted for.
    const Rastreio::Celula &origem(int linha, int campo) const;
    const Rastreio::Celula &origem(int linha, const QString &campo) const;

    // The fields ("A;B") the rows are read in; empty: in the order they were made.
    const QString &indice() const { return m_indice; }
    // The rows as they are read: ordered by the index's fields (nulls first, ties in the
    // order made), as the datasets order them.
    std::vector<int> ordem() const;
    // The rows, in reading order, that pass a filter of the datasets' filter language.
    std::vector<int> filtra(const QString &filtro) const;
    // Sums a field over rows (a null counts as 0), in their order.
    double soma(const std::vector<int> &linhas, const QString &campo) const;
    // The union of a field's cells over rows.
    Rastreio::Celula origemSoma(const std::vector<int> &linhas, const QString &campo) const;

    // --- while a generator builds it
    // A new row of nulls; its number.
    int acrescenta();
    // Stores a value as a dataset field stores it (converted, a text cut to its size): for
    // the row being made.
    void define(int linha, const QString &campo, const QVariant &valor);
    // Edits a row made before, as a dataset's edit and post do: the new values are stored
    // only when the row then differs from what it held (so a 0 over a null, equal as
    // values, leaves the row as it was).
    void edita(int linha, const QList<QPair<QString, QVariant>> &valores);
    void defineOrigem(int linha, const QString &campo, Rastreio::Celula celula);
    void somaOrigem(int linha, const QString &campo, const Rastreio::Celula &celula, int sinal = 1);
    void naoSoma(int linha, const QString &campo, const QString &motivo);
    // The first row made whose fields hold `valores` (converted to the fields' types); -1.
    int localiza(const QStringList &campos, const QVariantList &valores) const;
    void defineIndice(const QString &campos) { m_indice = campos; }

private:
    int campoExistente(const QString &campo) const;
    // The rows per key of a list of fields, kept as rows change, so a lookup costs no walk.
    struct Indice {
        std::vector<int> campos;
        std::unordered_map<QString, std::set<int>> linhas;
        int ate = 0;   // rows [0, ate) are in it; the others join at the next lookup
    };
    static QString chave(const QVariantList &valores, const std::vector<int> &campos);
    struct Linha {
        QVariantList valores;
        std::vector<Rastreio::Celula> origens;   // empty until a cell of the row gets one
    };
    QString m_nome;
    FieldDefs m_campos;
    std::vector<Linha> m_linhas;
    QString m_indice;
    mutable std::map<QString, Indice> m_buscas;
};

// A whole generated quadro: its tables in generation order, the run it answers (last day,
// unit) and the journal read its cells point into.
class QuadroGerado {
public:
    QuadroGerado() = default;
    QuadroGerado(int quadro, QDate fim, int divisor, std::vector<TabelaQuadro> tabelas, std::shared_ptr<const DiarioAgregado> diario,
                 bool comChaves);

    int quadro() const { return m_quadro; }
    const QDate &fim() const { return m_fim; }
    int divisor() const { return m_divisor; }
    const std::vector<TabelaQuadro> &tabelas() const { return m_tabelas; }
    // The table named `nome` (without case); null when there is none.
    const TabelaQuadro *tabela(const QString &nome) const;

    const DiarioAgregado *diario() const { return m_diario.get(); }
    // Whether the read kept the postings' keys, so a cell can be answered posting by posting.
    bool comChaves() const { return m_comChaves && m_diario; }
    // Whether a cell's postings are answered with no read of the database: the keys kept in
    // memory, or the postings in the read's scratch file.
    bool origemSemLeitura() const { return comChaves() || (m_diario && m_diario->lancamentosEmArquivo()); }
    // The postings of a cell (see Rastreio::contribuicoes); needs comChaves().
    std::vector<Rastreio::Contribuicao> contribuicoes(const Rastreio::Celula &celula) const;
    // The postings of a cell one by one, in that order: from the kept keys, from the read's
    // scratch file, or else read on demand on `Conexao` from the cell's groups
    // (Rastreio::leContribuicoes).
    void percorreContribuicoes(const Rastreio::Celula &celula, DbConnection *Conexao, const Rastreio::RecebeContribuicao &recebe,
                               const CancelamentoGeracao *cancelamento = nullptr) const;

    // What the read left out, when it was asked to count it (ContextoGeracao::Omitidos):
    // per fault of the journal check, in FalhaDiario's order, the postings of the quadro's
    // accounts that have it, and how many postings have any. Kept in the value itself.
    struct Omitidos {
        bool contados = false;
        std::array<qint64, kFalhasDiario> porFalha {};
        qint64 lancamentos = 0;
    };
    const Omitidos &omitidos() const { return m_omitidos; }

private:
    int m_quadro = 0;
    QDate m_fim;
    int m_divisor = 1;
    std::vector<TabelaQuadro> m_tabelas;
    std::shared_ptr<const DiarioAgregado> m_diario;
    bool m_comChaves = false;
    Omitidos m_omitidos;
};
