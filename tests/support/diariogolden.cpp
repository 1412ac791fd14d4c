/*
 * Fills a test database by handing SQL scripts to BancoTeste::executaScript, one read from the
 * test data folder and one assembled here. The second function does not load the journal itself,
 * so a caller wanting both calls both.
 */
#include "support/diariogolden.h"

#include "support/bancoteste.h"

#include <QFile>
#include <stdexcept>

void carregaDiarioGolden(const BancoTeste &banco)
{
    QFile script(QStringLiteral(VELSARO_TEST_DATA_DIR "/diario_golden.sql"));
    if (!script.open(QIODevice::ReadOnly))
        throw std::runtime_error("diario_golden.sql não pôde ser lido: " + script.errorString().toStdString());
    banco.executaScript(QString::fromUtf8(script.readAll()));
}

void acrescentaLancamentosComFalhas(const BancoTeste &banco)
{
    QString script;
    // Each pass appends the same four INSERTs, so the script holds eight: IE null, date
    // 2023-12-15, CREDI null, then FICHA_DES 999999.
    for (int i = 0; i < 2; ++i)
        script += QStringLiteral(
            "INSERT INTO CONDIA_TCE (DATAE, BALCO, DEBIT, CREDI, CODRE, IE) VALUES ('2024-02-15', '621200000', 0, 100.00, '11125001', NULL);\n"
            "INSERT INTO CONDIA_TCE (DATAE, BALCO, DEBIT, CREDI, CODRE, IE) VALUES ('2023-12-15', '621200000', 0, 200.00, '11125001', 5);\n"
            "INSERT INTO CONDIA_TCE (DATAE, BALCO, DEBIT, CREDI, CODRE, IE) VALUES ('2024-02-15', '621200000', 0, NULL, '11125001', 5);\n"
            "INSERT INTO CONDIA_TCE (DATAE, BALCO, DEBIT, CREDI, IE, FONGRUPO, VINGRUPO, VINCODIGO, CDFUNCAO, CDSUBFUNCAO, FICHA_DES) "
            "VALUES ('2024-02-01', '622130100', 0, 10.00, 21, '01', '310', '000', '10', '301', 999999);\n");
    banco.executaScript(script + QStringLiteral("COMMIT;\n"));
}
