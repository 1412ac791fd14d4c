// The journal check through a server: read in ranges by the readers a server read uses
// (their own attachments in character set NONE), it counts, sums and lists what the
// check read in one statement on the caller's connection gives, and one posting per
// planted fault.
#include "support/bancoteste.h"

#include "data/TFDConnection.h"
#include "reports/ConferenciaDiario.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {
// An unset variable gives an empty string, which the test below takes as having no server to run
// against.
QString servidor()
{
    return qEnvironmentVariable("VELSARO_SERVIDOR_TESTE");
}

// Puts a reason's code, count and sums on the first line and one posting on each line after it, so
// a single string comparison also catches a posting out of order, and a failure prints both lists.
QString emTexto(const ConferenciaDiario::Motivo &m)
{
    QStringList linhas{QStringLiteral("%1 %2 %3 %4").arg(m.codigo).arg(m.quantidade).arg(m.debito).arg(m.credito)};
    for (const QVariantList &l : m.lancamentos) {
        QStringList celulas;
        // QVariant's toString() gives an empty string for NULL, so the marker keeps a NULL cell
        // from comparing equal to an empty one.
        for (const QVariant &v : l)
            celulas << (v.isNull() ? QStringLiteral("<nulo>") : v.toString());
        linhas << celulas.join(QLatin1Char('|'));
    }
    return linhas.join(QLatin1Char('\n'));
}

TEST(ConferenciaPeloServidor, EmFaixasIgualAUmaConsulta)
{
    if (servidor().isEmpty())
        GTEST_SKIP() << "sem servidor Firebird de teste (VELSARO_SERVIDOR_TESTE)";
    BancoTeste banco;
    // Posting 1 has no date, and its insert would be refused while the column is NOT NULL.
    banco.executa(QStringLiteral("ALTER TABLE CONDIA_TCE ALTER DATAE DROP NOT NULL"));
    // Ficha 1 and empenho 10 must exist for posting 9 to be without fault; 9999 and 8888 below are
    // left without a match on purpose.
    banco.executa(QStringLiteral("INSERT INTO DESDIS (FICHA, FUNCAO, SUBFUNCAO) VALUES (1, '10', '301')"));
    banco.executa(QStringLiteral("INSERT INTO DESPES (PKEMP, CFPRO_ANT) VALUES (10, '10.301.0001')"));
    const char *lancamentos[] = {
        "(1, NULL, '111', 1, 1.00, 0, NULL, NULL, NULL)",                       // SEM_DATA
        "(2, '2025-01-05', '111', 1, 2.00, 0, NULL, NULL, NULL)",               // FORA_DO_EXERCICIO
        "(3, '2024-02-10', '111', NULL, 3.00, 0, NULL, NULL, NULL)",            // SEM_TIPO
        "(4, '2024-02-10', '111', 1, NULL, 4.00, NULL, NULL, NULL)",            // VALOR_NULO
        "(5, '2024-02-10', '621200000', 1, 0, 5.00, '19999999', NULL, NULL)",   // RECEITA_SEM_NOME
        "(6, '2024-02-10', '111', 1, 6.00, 0, NULL, 9999, NULL)",               // FICHA_INEXISTENTE
        "(7, '2024-02-10', '111', 1, 7.00, 0, NULL, NULL, 8888)",               // EMPENHO_INEXISTENTE
        "(8, '2024-02-10', '622130100', 1, 0, 8.00, NULL, NULL, NULL)",         // DESPESA_SEM_CLASSIFICACAO
        "(9, '2024-02-10', '622130100', 1, 0, 9.00, NULL, 1, 10)",              // nothing wrong
        "(100000, '2024-03-10', '111', NULL, 10.00, NULL, NULL, 1, 10)",        // two faults, far in the keys
    };
    for (const char *l : lancamentos)
        banco.executa(QStringLiteral("INSERT INTO CONDIA_TCE (PK_CONDIA_TCE, DATAE, BALCO, IE, DEBIT, CREDI, CODRE, FICHA_DES, PKEMP) VALUES ")
                      + QString::fromLatin1(l));

    TFDConnection conexao(AcessoBanco{servidor() + QLatin1Char(':') + banco.path(), BancoTeste::usuario(), BancoTeste::senha()});
    conexao.open();
    // The planted dates depend on this year: 2025-01-05 has to fall outside it and the 2024 dates
    // inside.
    const QDate fim(banco.ano(), 12, 31);
    // The two calls differ only in the last argument, 0 for the single statement and 1 for the
    // ranges, so any difference in the results comes from the way of reading.
    const ConferenciaDiario::Resultado inteira = ConferenciaDiario::Confere(&conexao, fim, true, {}, 0);
    const ConferenciaDiario::Resultado emFaixas = ConferenciaDiario::Confere(&conexao, fim, true, {}, 1);
    ASSERT_EQ(inteira.motivos.size(), emFaixas.motivos.size());
    // In the order of the reasons, which is that of postings 1 to 8. SEM_TIPO and VALOR_NULO have
    // 2 because posting 100000, with null IE and null CREDI, counts under both: 3 and 100000, 4
    // and 100000. A reason past the eighth would be expected to count 0.
    const QList<qint64> esperadas = {1, 1, 2, 2, 1, 1, 1, 1};
    for (int i = 0; i < inteira.motivos.size(); ++i) {
        EXPECT_EQ(inteira.motivos.at(i).quantidade, esperadas.value(i)) << inteira.motivos.at(i).codigo.toStdString();
        EXPECT_EQ(emTexto(emFaixas.motivos.at(i)).toStdString(), emTexto(inteira.motivos.at(i)).toStdString());
    }
    // Without the postings asked for, the ranges must still count the same and leave each list
    // empty.
    const ConferenciaDiario::Resultado semLancamentos = ConferenciaDiario::Confere(&conexao, fim, false, {}, 1);
    for (int i = 0; i < semLancamentos.motivos.size(); ++i) {
        EXPECT_EQ(semLancamentos.motivos.at(i).quantidade, inteira.motivos.at(i).quantidade);
        EXPECT_TRUE(semLancamentos.motivos.at(i).lancamentos.isEmpty());
    }
    conexao.close();
}
} // namespace
