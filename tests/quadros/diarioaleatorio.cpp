/*
 * Turns a seed and a posting count into one SQL script. The name tables, allotments and
 * commitments come first as fixed rows; the loop then writes the journal, whose codes may or may
 * not find those rows. Random values come from two Sorteio objects whose state moves on with use,
 * so a draw added, dropped or moved changes the postings after it. Statements gather in a string
 * list that is joined at the end.
 */
#include "diarioaleatorio.h"

#include <QDate>
#include <QStringList>
#include <random>

namespace {
class Sorteio {
public:
    explicit Sorteio(std::uint64_t semente) : m_gerador(semente) {}
    // Both ends count, so inteiro(0, 365) has 366 possible results; de must not exceed ate.
    int inteiro(int de, int ate) { return std::uniform_int_distribution<int>(de, ate)(m_gerador); }
    // Draws from 0 up to but not including 1. The draw is spent whichever way it falls.
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_gerador) < p; }
    // N comes from the array's type, so a plain pointer does not fit. An entry listed twice has
    // twice the odds, and a null entry can be returned too.
    template<class T, size_t N>
    T um(const T (&lista)[N])
    {
        // The minus one is needed because inteiro can return its upper end: nine entries give
        // indexes 0 to 8.
        return lista[size_t(inteiro(0, int(N) - 1))];
    }

private:
    std::mt19937_64 m_gerador;
};

// Adds the apostrophes itself, so the statement around it must not, and a null pointer becomes the
// bare word NULL. The text must hold no apostrophe, since none is doubled.
QString texto(const char *v)
{
    return v ? QStringLiteral("'%1'").arg(QString::fromUtf8(v)) : QStringLiteral("NULL");
}

// Amounts in cents, with the halves that rounding by 1000 meets and now and then a null.
QString valor(Sorteio &s)
{
    if (s.chance(0.08))
        return QStringLiteral("NULL");
    // 112500 cents is written 1125.00; a thousandth of it is 1.125, halfway between 1.12 and 1.13.
    static const qint64 especiais[] = {112500, 113500, 123450, 0, 5, 50, 99999999, 250050, 1};
    const qint64 c = s.chance(0.3) ? s.um(especiais) : qint64(s.inteiro(1, 9999999));
    // The cents need their leading zero: 5 gives 0.05, where an unpadded 5 would read as 0.5.
    return QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0'));
}
} // namespace

QString scriptDiarioAleatorio(std::uint64_t semente, int lancamentos)
{
    Sorteio s(semente);
    QStringList sql;

    // Revenue names: two codes share one numeric code (two name rows for the same postings),
    // one has a null name, others have none at all.
    auto receitaNome = [&](const char *codre, const char *numero, const char *nome) {
        sql << QStringLiteral("INSERT INTO RECTAB (CODRE, CODRENUMERO, NOMRE) VALUES ('%1', '%2', %3)")
                   .arg(QString::fromLatin1(codre), QString::fromLatin1(numero), texto(nome));
    };
    receitaNome("1112.50.01", "111250010000", "IPTU - PRINCIPAL");
    receitaNome("1112.50.01.X", "111250010000", "IPTU - DUPLICADO");
    receitaNome("1711.51.11", "171151110000", "COTA-PARTE DO FPM");
    receitaNome("1721.50.01", "172150010000", "COTA-PARTE DO ICMS");
    receitaNome("1713.50.01", "171350010000", nullptr);
    receitaNome("1321.00.11", "132100110000", "RENDIMENTOS DE APLICAÇÃO");
    receitaNome("1112.50.02", "111250020000", "ÁGUA E ÇÃO");
    sql << QStringLiteral("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('01', 'TESOURO')");
    sql << QStringLiteral("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('02', 'TRANSFERÊNCIAS ESTADUAIS')");
    // Group 03 has a row with a null description, while 04, 06 and 07, also drawn below, have no
    // row. A left join yields a null description either way.
    sql << QStringLiteral("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('03', NULL)");
    sql << QStringLiteral("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('05', 'TRANSFERÊNCIAS FEDERAIS')");
    // Each entry needs two bars, because p[0] to p[2] are read without a check. Groups 313, 351,
    // 361 and 300 are drawn for postings but have no row here.
    for (const char *v : {"310|000|SAÚDE GERAL", "310|001|SAÚDE - ATENÇÃO", "312|000|ATENÇÃO BÁSICA", "370|000|OUTROS", "000|001|SEM GRUPO",
                          "112|000|SAÚDE ANTIGO", "311|000|HOSPITALAR"}) {
        const QStringList p = QString::fromUtf8(v).split(QLatin1Char('|'));
        sql << QStringLiteral("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('%1', '%2', '%3')").arg(p[0], p[1], p[2]);
    }
    for (const char *v : {"3.3.90.39.00|SERVIÇOS DE TERCEIROS", "3.1.90.01.01|APOSENTADORIAS", "3.3.90.30.00|MATERIAL DE CONSUMO",
                          "3.1.90.11.01|VENCIMENTOS"})
        sql << QStringLiteral("INSERT INTO TABCATEC (CATEC, NOME) VALUES ('%1', '%2')").arg(QString::fromUtf8(v).section(QLatin1Char('|'), 0, 0),
                                                                                             QString::fromUtf8(v).section(QLatin1Char('|'), 1));
    for (const char *v : {"301|ATENÇÃO BÁSICA", "302|ASSISTÊNCIA HOSPITALAR", "122|ADMINISTRAÇÃO GERAL", "305|VIGILÂNCIA"})
        sql << QStringLiteral("INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES ('%1', '%2')").arg(QString::fromUtf8(v).section(QLatin1Char('|'), 0, 0),
                                                                                                   QString::fromUtf8(v).section(QLatin1Char('|'), 1));
    // Allotments and commitments, some without function, category or modality.
    const char *fichas[][5] = {{"1", "10", "301", "3.3.90.39.00", "90"}, {"2", "10", "302", "3.1.90.11.01", "90"}, {"3", nullptr, nullptr, nullptr, "71"},
                               {"4", "10", "122", "3.3.90.30.00", nullptr}, {"5", "08", "244", "3.3.90.39.00", "90"}, {"6", "10", "367", nullptr, "73"}};
    // The key goes in bare and must not be null; the other four fields pass through texto, which
    // quotes them or writes NULL.
    for (const auto &f : fichas)
        sql << QStringLiteral("INSERT INTO DESDIS (FICHA, FUNCAO, SUBFUNCAO, CATEC, MODALIDADE) VALUES (%1, %2, %3, %4, %5)")
                   .arg(QString::fromLatin1(f[0]), texto(f[1]), texto(f[2]), texto(f[3]), texto(f[4]));
    // The pointers in this table can be replaced, which the seed 5 case uses: index 6 is
    // commitment 7, whose "10.303" becomes "10" before the rows are written.
    const char *empenhos[][5] = {{"1", "10.301.0001", "3.3.90.39.00", nullptr, "90"}, {"2", "10.305.0002", nullptr, "3.1.90.01.01", "90"},
                                 {"3", "10.122", "3.3.74.39.00", nullptr, nullptr},  {"4", nullptr, nullptr, nullptr, "91"},
                                 {"5", "10.306.0001", "3.1.91.13.10", nullptr, "91"}, {"6", "10.302.0003", "3.3.90.47.12", nullptr, "90"},
                                 {"7", "10.303", "3.1.90.03.01", nullptr, "90"}};
    // Seed 5: a commitment whose programme code is too short to hold a subfunction, which
    // makes the comparison of its postings with a number fail.
    if (semente == 5)
        empenhos[6][1] = "10";
    for (const auto &e : empenhos)
        sql << QStringLiteral("INSERT INTO DESPES (PKEMP, CFPRO_ANT, CATEC, CATEC_ANT, MODALIDADE) VALUES (%1, %2, %3, %4, %5)")
                   .arg(QString::fromLatin1(e[0]), texto(e[1]), texto(e[2]), texto(e[3]), texto(e[4]));

    // Some accounts match a prefix yet are excluded by name: 521110101 counts in Quadro 1's
    // initial pass, 521120101 does not.
    static const char *const receitaContas[] = {"521110101", "521120101", "521210100", "521210301", "521220000", "621200000", "621310100",
                                                "621390000", "621300000", "6212", "621100000"};
    static const char *const despesaContas[] = {"522110100", "522120101", "522130100", "622130100", "622130300", "622130301", "622130400",
                                                "622130401", "853210000", "853230000", "853240000", "622110000", "522110101"};
    // Code 11125001 with "0000" added is the numeric code of two name rows, so its postings join
    // twice. The two codes ending in a blank still match a prefix test such as 17115111%.
    static const char *const codres[] = {"11125001", "1112500101", "11125002", "11130311", "11120113", "11130345", "11120128", "17115111",
                                         "17115201", "17215001", "17295301", "17135001", "16300000", "24115031", "13210011", "1321",
                                         "19990000", "1321 ", "17115111 ", nullptr};
    // These go in without apostrophes, so the null is the word NULL and not a null pointer. Values
    // 33, 34 and 40 fail the IE <= 32 test, and so does NULL.
    static const char *const ies[] = {"1", "11", "12", "20", "21", "22", "23", "24", "26", "32", "33", "34", "40", "NULL"};
    static const char *const fontes[] = {"01", "02", "03", "04", "05", "06", "07", nullptr};
    static const char *const vingrupos[] = {"310", "311", "312", "313", "351", "361", "370", "112", "300", "000", "31 ", nullptr};
    static const char *const vincodigos[] = {"000", "001", nullptr};
    // Two nulls out of four leave about half the postings without a function of their own.
    static const char *const funcoes[] = {"10", "08", nullptr, nullptr};
    static const char *const subfuncoes[] = {"301", "302", "305", "306", "122", "361", "367", "300", "999", nullptr, nullptr};
    static const char *const categorias[] = {"3.3.90.39.00", "3.1.90.01.01", "3.1.90.03.00", "3.3.71.39.00", "3.3.73.39.00", "3.3.90.47.12",
                                             "3.1.91.13.10", "3.1.90.91.09", "3.1.90.91.10", "3.3.90.86.01", "3.1.90.08.00", "3.3.91.39.00",
                                             "3.3.90.92.59", nullptr, nullptr};
    // Allotment 99 and, below, commitment 999 have no row in this script, so a join on them finds
    // nothing.
    static const char *const fichasDes[] = {"1", "2", "3", "4", "5", "6", "99", "NULL"};
    static const char *const pkemps[] = {"1", "2", "3", "4", "5", "6", "7", "999", "NULL"};

    // 2024 has 366 days, so the offsets 0 to 365 run from 1 January to 31 December.
    const QDate inicio(2024, 1, 1);
    // The XOR gives a seed that differs from semente whatever its value, so this stream does not
    // repeat the draws of s.
    Sorteio foraDoAno(semente ^ 0x9E3779B97F4A7C15ull);
    for (int i = 0; i < lancamentos; ++i) {
        const bool receita = s.chance(0.5);
        // Now and then a posting dated in the next year: no period counts it. Drawn apart, so
        // the journal of a seed is otherwise the same.
        const int dia = s.inteiro(0, 365);
        // The remainder keeps the day between 1 and 28: dia 365 leaves 1 and gives '2025-01-02'.
        // In the Qt format a doubled apostrophe prints one, so both branches return a quoted date.
        const QString data = foraDoAno.chance(0.02) ? QStringLiteral("'2025-01-%1'").arg(dia % 28 + 1, 2, 10, QLatin1Char('0'))
                                            : inicio.addDays(dia).toString(QStringLiteral("''yyyy-MM-dd''"));
        QString debito = valor(s), credito = valor(s);
        // Half the postings have one side set to zero, replacing even a NULL; the others keep both
        // amounts.
        if (s.chance(0.5))
            (s.chance(0.5) ? debito : credito) = QStringLiteral("0");
        // The chained arg calls fill the lowest numbers still open: one for %1, eight for %2 to
        // %9, six for %10 to %15. A new column must keep that count. Expense postings get a
        // revenue code about one time in ten; for revenue ones that chance is not drawn.
        sql << QStringLiteral("INSERT INTO CONDIA_TCE (PK_CONDIA_TCE, DATAE, BALCO, IE, DEBIT, CREDI, CODRE, FONGRUPO, VINGRUPO, VINCODIGO, "
                              "CDFUNCAO, CDSUBFUNCAO, CDCATEC, FICHA_DES, PKEMP) VALUES (%1, %2, '%3', %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15)")
                   .arg(i + 1)
                   .arg(data, QString::fromLatin1(receita ? s.um(receitaContas) : s.um(despesaContas)),
                        QString::fromLatin1(s.um(ies)), debito, credito, texto(receita || s.chance(0.1) ? s.um(codres) : nullptr),
                        texto(s.um(fontes)), texto(s.um(vingrupos)))
                   .arg(texto(s.um(vincodigos)), texto(s.um(funcoes)), texto(s.um(subfuncoes)), texto(s.um(categorias)),
                        QString::fromLatin1(s.um(fichasDes)), QString::fromLatin1(s.um(pkemps)));
    }
    // join puts separators between statements only, so the last INSERT gets its semicolon here,
    // ahead of the COMMIT.
    return sql.join(QStringLiteral(";\n")) + QStringLiteral(";\nCOMMIT;\n");
}
