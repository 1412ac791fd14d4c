// The journal's latest date, searched through the date index, against MAX(DATAE), on
// journals whose dates lie alone, spread over the year, across years and at the ends of
// the calendar, within spans of days; and the period check that uses it.
#include "support/bancoteste.h"

#include "data/TFDConnection.h"
#include "data/TFDQuery.h"
#include "reports/GeracaoQuadro.h"

#include <QDate>
#include <utility>
#include <gtest/gtest.h>

namespace {
struct Diario {
    const char *nome;
    QList<QDate> datas;
};

class UltimaDataDiario : public ::testing::TestWithParam<Diario> {};

TEST_P(UltimaDataDiario, IgualAoMaximo)
{
    BancoTeste banco;
    qlonglong pk = 1;
    for (const QDate &d : GetParam().datas)
        banco.executa(QStringLiteral("INSERT INTO CONDIA_TCE (PK_CONDIA_TCE, DATAE, BALCO, DEBIT, CREDI) VALUES (%1, '%2', '5211', 1, 0)")
                          .arg(pk++)
                          .arg(d.toString(Qt::ISODate)));
    const QVariant maximo = banco.valor(QStringLiteral("SELECT MAX(DATAE) FROM CONDIA_TCE"));

    TFDConnection conexao(AcessoBanco{banco.path()});
    conexao.open();
    TFDQuery qrx(&conexao);
    const QDate ultima = GeracaoQuadro::UltimaDataDiario(qrx);
    EXPECT_EQ(ultima, maximo.isNull() ? QDate() : maximo.toDate());

    // Within a span: the span's own latest posting.
    for (const auto &[desde, ate] : {std::pair{QDate(2024, 1, 1), QDate(2024, 12, 31)}, std::pair{QDate(2024, 7, 1), QDate(2024, 7, 1)},
                                     std::pair{QDate(1, 1, 1), QDate(2024, 6, 30)}, std::pair{QDate(2025, 1, 1), QDate(9999, 12, 31)}}) {
        const QVariant noIntervalo = banco.valor(QStringLiteral("SELECT MAX(DATAE) FROM CONDIA_TCE WHERE DATAE BETWEEN '%1' AND '%2'")
                                                     .arg(desde.toString(Qt::ISODate), ate.toString(Qt::ISODate)));
        EXPECT_EQ(GeracaoQuadro::UltimaDataDiario(qrx, desde, ate), noIntervalo.isNull() ? QDate() : noIntervalo.toDate())
            << desde.toString(Qt::ISODate).toStdString() << " " << ate.toString(Qt::ISODate).toStdString();
    }

    // The period check compares months only, as it always did.
    for (int mes = 1; mes <= 12; ++mes) {
        const QDate fim(2024, mes, 1);
        EXPECT_EQ(GeracaoQuadro::DiarioAlcancaPeriodo(qrx, fim), ultima.isValid() && mes <= ultima.month()) << mes;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Diarios, UltimaDataDiario,
    ::testing::Values(Diario{"vazio", {}}, Diario{"umaData", {QDate(2024, 4, 30)}},
                      Diario{"variasNoMesmoDia", {QDate(2024, 7, 1), QDate(2024, 7, 1), QDate(2024, 7, 1)}},
                      Diario{"anoInteiro", {QDate(2024, 1, 2), QDate(2024, 3, 31), QDate(2024, 12, 31), QDate(2024, 6, 15), QDate(2024, 12, 30)}},
                      Diario{"anoSeguinte", {QDate(2024, 12, 31), QDate(2025, 1, 5), QDate(2024, 11, 3)}},
                      Diario{"extremos", {QDate(1, 1, 1), QDate(9999, 12, 31), QDate(2024, 5, 5)}},
                      Diario{"primeiroDia", {QDate(1, 1, 1)}}),
    [](const ::testing::TestParamInfo<Diario> &i) { return std::string(i.param.nome); });
} // namespace
