#pragma once
// Builds the demonstration installation: a configuration file and an exercise-year
// database of a fictional São Paulo municipality with a whole year of AUDESP journal
// postings that feed every line of the health quadros.
//
//     <pasta>/Tavu.ini                        section TAVU, pointing at <pasta>/
//     <pasta>/ARQ<ano>/TAVU<ano>.FDB          embedded database, owned by the suite's user
//
// The same options and seed give the same database content.
#include "data/TFDConnection.h"

#include <QString>

#include <functional>

struct OpcoesDemo {
    QString pasta;                  // folder of the installation (created when missing)
    int ano = 2024;                 // exercise year
    qint64 lancamentos = 50000;     // journal rows (CONDIA_TCE), exactly
    quint64 semente = 1;            // seed of the random choices
    // The suite's text cipher for SENHA.CODIGO, SENHA.SENHA and SENHA.PERMISSAO; the
    // texts are stored as they are when it is empty.
    std::function<QString(const QString &)> cifraSenha;
    // Called now and then with the rows written so far and the total.
    std::function<void(qint64 feitos, qint64 total)> progresso;
};

struct ResultadoDemo {
    QString arquivoIni;
    QString arquivoBanco;
    qint64 lancamentos = 0; // CONDIA_TCE rows
    qint64 empenhos = 0;    // DESPES rows
};

class GeradorDemo {
public:
    // The fewest journal rows that still give every quadro line its postings.
    static constexpr qint64 kMinimoLancamentos = 1500;
    static constexpr qint64 kMaximoLancamentos = 50000000;

    // The suite's database user, owner of the database.
    static QString usuario() { return UsuarioPadraoSuite; }
    static QString senha() { return SenhaPadraoSuite; }

    explicit GeradorDemo(OpcoesDemo opcoes);

    // Makes the installation. Raises Error with a Portuguese message (an existing
    // database is never overwritten) or ServerError; a database left half made by an
    // error is removed.
    ResultadoDemo gera();

    // <pasta>/ARQ<ano>/TAVU<ano>.FDB
    static QString arquivoBanco(const QString &pasta, int ano);

    // The text of a structure script carried in the binary: "schema.sql",
    // "schema_multi.sql" or "schema_tlog.sql".
    static QString scriptEstrutura(const QString &nome);

private:
    OpcoesDemo m_opcoes;
};
