#pragma once
// Builds the demonstration installation: a configuration file and an exercise-year
// database of a fictional São Paulo municipality with a whole year of AUDESP journal
// postings that feed every line of the health quadros.
//
//     <pasta>/Tavu.ini                        section TAVU, pointing at <pasta>/
//     <pasta>/ARQ<ano>/TAVU<ano>.FDB          embedded database, owned by the suite's user
//     <pasta>/ARQ<ano-n>/TAVU<ano-n>.FDB      the previous exercises of the same entity, with
//                                             small journals; the second before falls short
//                                             of the 15 % minimum
//
// The same options and seed give the same database content.
#include <QByteArray>
#include <QList>
#include <QPair>
#include "data/TFDConnection.h"

#include <QString>
#include <QStringList>

#include <functional>

// One signature place of the demonstration's signature document.
struct AssinanteDemo {
    QString nome, cargo, cpf;
    int tipo = 0;   // the TABEMPRESA signer it comes from (1 authority, 2 accountant, 3 treasurer)
};

struct OpcoesDemo {
    QString pasta;                  // folder of the installation (created when missing)
    int ano = 2024;                 // exercise year
    qint64 lancamentos = 50000;     // journal rows (CONDIA_TCE), exactly
    quint64 semente = 1;            // seed of the random choices
    int anosAnteriores = 4;         // previous exercises made beside it (an existing one is kept)
    // The suite's text cipher for SENHA.CODIGO, SENHA.SENHA and SENHA.PERMISSAO; the
    // texts are stored as they are when it is empty.
    std::function<QString(const QString &)> cifraSenha;
    // The signature document of an entity (name and bytes), with its left, centre and
    // right signers; no document is stored when it is empty.
    std::function<QPair<QString, QByteArray>(const QString &codEmpresa, const QList<AssinanteDemo> &lados)> documentoAssinatura;
    // Called now and then with the rows written so far and the total.
    std::function<void(qint64 feitos, qint64 total)> progresso;
    // Called as the journal's indexes are rebuilt after the rows (the long step after them).
    std::function<void(qint64 feitos, qint64 total)> progressoIndices;
    // The program's one reader and writer of the suite's configuration file: one key read
    // (empty when absent), one key written, every other line of the file kept as it is.
    // Without them a missing Tavu.ini is written whole and an existing one left alone.
    std::function<QString(const QString &arquivo, const QString &secao, const QString &chave)> leConfiguracao;
    std::function<void(const QString &arquivo, const QString &secao, const QString &chave, const QString &valor)> gravaConfiguracao;
};

struct ResultadoDemo {
    QString arquivoIni;
    QString arquivoBanco;
    // What the user should know about an existing Tavu.ini (kept as it was but for keys
    // the new year needed).
    QStringList avisos;
    qint64 lancamentos = 0; // CONDIA_TCE rows
    qint64 empenhos = 0;    // DESPES rows
    QStringList bancosAnteriores;   // the previous exercises' databases made
};

class GeradorDemo {
public:
    // The fewest journal rows that still give every quadro line its postings.
    static constexpr qint64 kMinimoLancamentos = 1500;
    static constexpr qint64 kMaximoLancamentos = 50000000;
    // The previous exercises' journals; the one that falls short commits this share of the usual.
    static constexpr qint64 kLancamentosAnteriores = kMinimoLancamentos;
    static constexpr int kAnterioresMaximo = 9;
    static constexpr int kAnteriorAbaixoDoMinimo = 2;
    static constexpr double kFatorAbaixoDoMinimo = 0.5;

    // The suite's database user, owner of the database.
    static QString usuario() { return UsuarioPadraoSuite; }
    static QString senha() { return SenhaPadraoSuite; }

    explicit GeradorDemo(OpcoesDemo opcoes);

    // Makes the installation. Raises Error with a Portuguese message (an existing
    // database is never overwritten) or ServerError; a database left half made by an
    // error is removed. An existing Tavu.ini is never rewritten: only the keys of section
    // TAVU that the new year needs and that it lacks are added.
    ResultadoDemo gera();

    // <pasta>/ARQ<ano>/TAVU<ano>.FDB
    static QString arquivoBanco(const QString &pasta, int ano);

    // The text of a structure script carried in the binary: "schema.sql",
    // "schema_multi.sql" or "schema_tlog.sql".
    static QString scriptEstrutura(const QString &nome);

private:
    // One exercise's database at `banco`, filled for `opcoes` (its year, journal and seed).
    static ResultadoDemo criaBanco(const QString &banco, const OpcoesDemo &opcoes, double fatorExecucao);
    // Gives the made database `temporario` the name `banco`, which must be free.
    static void daNome(const QString &temporario, const QString &banco);
    void configuraIni(const QString &pasta, ResultadoDemo &resultado) const;

    OpcoesDemo m_opcoes;
};
