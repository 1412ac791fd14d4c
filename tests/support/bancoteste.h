#pragma once
// A throw-away exercise-year database for one test: an embedded Firebird file made from
// db/schema.sql in a temporary folder, owned by the suite's user, character set WIN1252,
// dialect 3. The folder (and the database in it) is removed when the object goes.
//
// Layout, as the suite's configuration expects it:
//     pasta()/ARQ<ano>/TAVU<ano>.FDB          path()
//     <any folder>/Tavu.ini                    escreveTavuIni(folder)
// so a test of the connection code can point the program at pasta().
//
// The fixture holds no attachment between calls: every method attaches, does its work,
// commits and detaches before it returns.
//
// IMPORTANT - embedded Firebird 3 runs as SuperServer inside the process and holds the
// database file exclusively for that process while any attachment of the process is
// open. A test that starts a subprocess on the same file (the `velsaro` binary, isql-fb)
// must first close every attachment of its own (DbConnection::close(), FirebirdAttachment
// going out of scope); otherwise the subprocess fails with
//     I/O error during "lock" operation for file "..."
//     -Database already opened with engine instance, incompatible with current
// (ISC code 335544344). The fixture itself never keeps one open. The same holds the
// other way round: while the subprocess runs, the test cannot open the file.
//
// Made once per run: building from the scripts costs a few hundred milliseconds and nearly
// every test process makes one. When VELSARO_BANCOS_PREPARADOS names a folder (ctest sets
// it for every test, and its setup test `PreparaBancosDeTeste` fills the folder afresh at
// the start of each run), the database is a copy of the one prepared there for the same
// options and scripts; one not prepared yet is built and left there for the next test.
// Without the variable (a test program run by hand) every database is built. Either way
// the test gets a file of its own.
#include "data/TFDConnection.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

class BancoTeste {
public:
    struct Opcoes {
        int ano = 2024;               // exercise year: folder ARQ<ano>, file TAVU<ano>.FDB, CADCLI.MEXER
        bool multiEntidade = false;   // applies db/schema_multi.sql (DB columns, NROSCRIPT 15344)
        int db = 1;                   // with multiEntidade: the DB number of the CADCLI row
        bool logPorTriggers = false;  // applies db/schema_tlog.sql (trigger TLOG_CADCLI)
        bool linhaCadcli = true;      // inserts the entity row (see constructor)
    };

    // The suite's database user, owner of every fixture database.
    static QString usuario() { return UsuarioPadraoSuite; }
    static QString senha() { return SenhaPadraoSuite; }

    // Creates the database. With linhaCadcli, CADCLI gets one row: CLNT1 "PREFEITURA
    // MUNICIPAL DE TESTE", ENDERE "RUA DA MATRIZ, 100 - CENTRO", CGC "46.523.171/0001-04",
    // CID "TESTE", EST "SP", MEXER = ano, EMPRESA 1, TRANSP_WEB "S", PCASP "S",
    // ORCAMENTO "IMPLANTADO", CIDADE_IBGE "3599999" (and DB = db in a multi-entity
    // database). Throws ServerError/Error on failure.
    BancoTeste();
    explicit BancoTeste(const Opcoes &opcoes);
    ~BancoTeste();
    BancoTeste(const BancoTeste &) = delete;
    BancoTeste &operator=(const BancoTeste &) = delete;

    QString path() const { return m_path; }   // the database file
    QString pasta() const;                    // the temporary folder (no trailing "/")
    int ano() const { return m_opcoes.ano; }
    const Opcoes &opcoes() const { return m_opcoes; }

    // One statement in its own transaction, committed.
    void executa(const QString &sql) const;
    // An isql-style script (SET TERM, COMMIT ...), see ScriptRunner.
    void executaScript(const QString &texto) const;
    // The rows of a query (values as FirebirdAttachment::select gives them).
    QList<QVariantList> linhas(const QString &sql) const;
    // The first column of the first row; an invalid QVariant when there is no row.
    QVariant valor(const QString &sql) const;

    // Writes <pastaDoIni>/Tavu.ini, section "TAVU": Caminho_Base_Dados = pasta() + "/",
    // Ano = ano, SO_Servidor = LINUX, no Servidor; then the lines of `extras` as given
    // (for example "TERMINAL_SERVICES=N"). Answers the file's path.
    QString escreveTavuIni(const QString &pastaDoIni, const QStringList &extras = {}) const;
    QString escreveTavuIni() const { return escreveTavuIni(pasta()); }

private:
    void constroi() const;   // runs the scripts on a new database at m_path

    Opcoes m_opcoes;
    QTemporaryDir m_dir;
    QString m_path;
};
