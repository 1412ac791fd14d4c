/*
 * Fills a test database with lookup names and a handful of journal postings for the report tests
 * to print from. The constructor first makes sure a QApplication exists, then runs one script with
 * the names, and last inserts the postings one by one. Its flag picks one of two static tables,
 * the full set or a single neutral posting, and both go through the same lambda, which builds each
 * INSERT with sql() for the nullable columns. The expected sums in the tests rest on these
 * amounts, so a change here reaches them.
 */
#include "diarioquadros.h"

namespace {
// The tables below fill this by position, so the order of the fields is part of their meaning. A
// null pointer in the text fields after the amounts becomes NULL in the column; balco is quoted
// directly by the insert and must have a value.
struct Posting {
    const char *balco;
    double debito, credito;
    const char *codre, *fongrupo, *vingrupo, *vincodigo, *funcao, *subfuncao, *catec;
};

// "05" becomes '05' with its quotes, and a null pointer becomes the bare word NULL. The text goes
// in as it stands, so it must hold no apostrophe.
QString sql(const char *texto)
{
    return texto ? QStringLiteral("'%1'").arg(QString::fromLatin1(texto)) : QStringLiteral("NULL");
}
} // namespace

void DiarioQuadros::garanteAplicacao()
{
    // The check makes repeated calls harmless: Qt allows one application object per process, and
    // both the constructor and the test fixtures call this.
    if (!QCoreApplication::instance()) {
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so these
        // are static and not locals of the call.
        static int argc = 1;
        static char nome[] = "test_reports";
        static char *argv[] = {nome, nullptr};
        new QApplication(argc, argv);   // lives for the whole test run
    }
}

DiarioQuadros::DiarioQuadros(bool comLancamentos, const BancoTeste::Opcoes &opcoes) : banco(opcoes)
{
    garanteAplicacao();
    banco.executaScript(QStringLiteral(
        "INSERT INTO RECTAB (CODRE, CODRENUMERO, NOMRE) VALUES ('11125001', '111250010000', 'IPTU');\n"
        "INSERT INTO RECTAB (CODRE, CODRENUMERO, NOMRE) VALUES ('17135011', '171350110000', 'PISO DA ATENCAO PRIMARIA');\n"
        "INSERT INTO RECTAB (CODRE, CODRENUMERO, NOMRE) VALUES ('17135021', '171350210000', 'INCENTIVO FINANCEIRO APS');\n"
        "INSERT INTO RECTAB (CODRE, CODRENUMERO, NOMRE) VALUES ('17175001', '171750010000', 'TRANSFERENCIA ESTADUAL SUS');\n"
        "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('01', 'TESOURO');\n"
        "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('02', 'TRANSFERENCIAS ESTADUAIS');\n"
        "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('05', 'TRANSFERENCIAS FEDERAIS');\n"
        "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('312', '001', 'ATENCAO PRIMARIA');\n"
        "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('312', '004', 'ASSISTENCIA FARMACEUTICA');\n"
        "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('310', '000', 'SAUDE - GERAL');\n"
        "INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES ('301', 'ATENCAO BASICA');\n"
        "INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES ('302', 'ASSISTENCIA HOSPITALAR');\n"
        "INSERT INTO TABCATEC (CATEC, NOME) VALUES ('3.3.90.39.00', 'OUTROS SERVICOS DE TERCEIROS');\n"
        "INSERT INTO TABCATEC (CATEC, NOME) VALUES ('3.3.90.30.00', 'MATERIAL DE CONSUMO');\n"
        "COMMIT;\n"));

    // Accounts starting with 52 carry a debit and those starting with 62 a credit. For source 05,
    // application 312/001, the two revenues add up to 3500 forecast and 1500.40 collected, which
    // also exercises the cents.
    static const Posting todos[] = {
        // Quadro 1: IPTU forecast 20.000,00 (initial and updated), realised 10.000,00.
        {"521110101", 20000, 0, "11125001", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"621200000", 0, 10000, "11125001", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        // Quadro 2: source 05, application 312/001, two revenues; source 02, 312/004, one.
        {"521110101", 3000, 0, "17135011", "05", "312", "001", nullptr, nullptr, nullptr},
        {"621200000", 0, 1200, "17135011", "05", "312", "001", nullptr, nullptr, nullptr},
        {"521110101", 500, 0, "17135021", "05", "312", "001", nullptr, nullptr, nullptr},
        {"621200000", 0, 300.40, "17135021", "05", "312", "001", nullptr, nullptr, nullptr},
        {"521110101", 1000, 0, "17175001", "02", "312", "004", nullptr, nullptr, nullptr},
        {"621200000", 0, 250, "17175001", "02", "312", "004", nullptr, nullptr, nullptr},
        // Quadro 3: subfunction 301 with two categories, 302 with one; all own resources.
        {"522110100", 1000, 0, nullptr, "01", "310", "000", "10", "301", "3.3.90.39.00"},
        {"622130100", 0, 600, nullptr, "01", "310", "000", "10", "301", "3.3.90.39.00"},
        {"622130300", 0, 400, nullptr, "01", "310", "000", "10", "301", "3.3.90.39.00"},
        {"622130400", 0, 250, nullptr, "01", "310", "000", "10", "301", "3.3.90.39.00"},
        {"522110100", 2000, 0, nullptr, "01", "310", "000", "10", "301", "3.3.90.30.00"},
        {"622130400", 0, 100, nullptr, "01", "310", "000", "10", "301", "3.3.90.30.00"},
        {"522110100", 500, 0, nullptr, "01", "310", "000", "10", "302", "3.3.90.39.00"},
    };
    static const Posting nenhumQuadro[] = {
        {"111110000", 10, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    const auto lanca = [this](const Posting &p) {
        // arg() takes nine texts at once, which fill %1 to %9; the tenth column needs the second
        // call, which fills the remaining %10. The amounts are written with two decimals and a
        // point whatever the locale, as SQL expects: 300.40, not 300,40.
        banco.executa(QStringLiteral("INSERT INTO CONDIA_TCE (PK_CONDIA_TCE, DATAE, BALCO, IE, DEBIT, CREDI, CODRE, FONGRUPO, VINGRUPO, "
                                     "VINCODIGO, CDFUNCAO, CDSUBFUNCAO, CDCATEC) VALUES (-1, '2024-03-15', '%1', 1, %2, %3, %4, %5, %6, %7, %8, "
                                     "%9, %10)")
                          .arg(QString::fromLatin1(p.balco), QString::number(p.debito, 'f', 2), QString::number(p.credito, 'f', 2), sql(p.codre),
                               sql(p.fongrupo), sql(p.vingrupo), sql(p.vincodigo), sql(p.funcao), sql(p.subfuncao))
                          .arg(sql(p.catec)));
    };
    if (comLancamentos)
        for (const Posting &p : todos)
            lanca(p);
    else
        for (const Posting &p : nenhumQuadro)
            lanca(p);
}
