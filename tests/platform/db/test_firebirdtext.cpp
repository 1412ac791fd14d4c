// The in-memory text rules against the server's own answers: the number a text becomes
// when compared with an integer, text order and equality with trailing blanks, LIKE.
// Also the row cursor: types, nulls and date parameters.
#include "platform/db/firebirdcursor.h"
#include "platform/db/firebirdtext.h"
#include "platform/errors.h"
#include "support/bancoteste.h"

#include <gtest/gtest.h>

namespace {
// Quotes are doubled so that any text can stand inside an SQL literal. Latin-1 maps each byte to
// one character, so no byte is lost on the way.
QString literal(const QByteArray &s)
{
    return QLatin1Char('\'') + QString::fromLatin1(s).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// What the server answers for `texto = n`: the converted value when the comparison
// succeeds for it, or no value when the server refuses the text.
std::optional<qint64> servidor(FirebirdAttachment &banco, const QByteArray &texto, qint64 esperado)
{
    // esperado is the number our own conversion found. If the server agrees that the text equals
    // it, that number is the answer; if not, the cast tells what the server makes of the text, so
    // a failed test shows both values. A refusal in either query ends as no value.
    try {
        const QString t = QStringLiteral("CAST(%1 AS VARCHAR(30))").arg(literal(texto));
        const QVariant igual = banco.selectValue(QStringLiteral("SELECT IIF(%1 = %2, 1, 0) FROM RDB$DATABASE").arg(t).arg(esperado));
        if (igual.toInt() == 1)
            return esperado;
        return banco.selectValue(QStringLiteral("SELECT CAST(%1 AS BIGINT) FROM RDB$DATABASE").arg(t)).toLongLong();
    } catch (const ServerError &) {
        return std::nullopt;
    }
}

// Turns a refusal into an empty result, the same form servidor() uses, so that refusing a text can
// be compared like any other answer.
std::optional<qint64> memoria(const QByteArray &texto)
{
    try {
        return FirebirdText::toInteger(texto);
    } catch (const DatabaseError &) {
        return std::nullopt;
    }
}
} // namespace

TEST(FirebirdText, TextoComparadoComNumeroComoNoServidor)
{
    BancoTeste banco(BancoTeste::Opcoes{.linhaCadcli = false});
    FirebirdAttachment conexao(banco.path(), BancoTeste::usuario(), BancoTeste::senha());
    // Picked for the edges: blanks on either side, signs, rounding at .4 and .5, exponents,
    // hexadecimal, malformed text and the largest 64-bit integer.
    QList<QByteArray> textos = {"10",   " 10", "10 ", "010", "+10", "-10", "10.4", "10.5", "-10.5", "0.5",  "1e1", "1E+1", "15e-1",
                                ".5",   "1.",  "0x0A", "0x5", "0x",  "-0x5", "",     " ",    ".",     "A",    "1 0", "1-",   "- 1",
                                "1e",   "1.2.3", "1,0", "301", "306", "122", "361", "368", "99999999999", "9223372036854775807"};
    // Every text of one or two characters from the characters that codes are made of.
    const char alfabeto[] = "0159 .-+eEx";
    // The 11 characters give 11 single texts and 121 pairs. Going through QByteArray leaves out
    // the terminating zero that a loop over the array itself would include.
    for (const char a : QByteArray(alfabeto)) {
        textos << QByteArray(1, a);
        for (const char b : QByteArray(alfabeto))
            textos << QByteArray(1, a) + b;
    }
    for (const QByteArray &t : textos) {
        const std::optional<qint64> nossa = memoria(t);
        // When our side refuses the text, 0 is sent in its place. If the server accepts the text
        // after all, servidor() returns some value and the has_value() check fails as it should.
        const std::optional<qint64> dele = servidor(conexao, t, nossa.value_or(0));
        EXPECT_EQ(nossa.has_value(), dele.has_value()) << "'" << t.toStdString() << "'";
        if (nossa && dele) {
            EXPECT_EQ(*nossa, *dele) << "'" << t.toStdString() << "'";
        }
    }
}

TEST(FirebirdText, OrdemIgualdadeELikeComoNoServidor)
{
    BancoTeste banco(BancoTeste::Opcoes{.linhaCadcli = false});
    FirebirdAttachment conexao(banco.path(), BancoTeste::usuario(), BancoTeste::senha());
    const QStringList textos = {QString(), QStringLiteral(" "), QStringLiteral("A"), QStringLiteral("A "), QStringLiteral("a"), QStringLiteral("AB"),
                                QStringLiteral("A B"), QStringLiteral("Á"), QStringLiteral("Ç"), QStringLiteral("Z"), QStringLiteral("0"), QStringLiteral("00"),
                                QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("3.3.90"), QStringLiteral("3.3.90.47.12"), QStringLiteral("~")};
    // The explicit character set makes the server compare by the rules of WIN1252, whatever the
    // connection uses.
    auto cast = [](const QString &t) {
        return QStringLiteral("CAST('%1' AS VARCHAR(20) CHARACTER SET WIN1252)").arg(QString(t).replace(QLatin1Char('\''), QLatin1String("''")));
    };
    // The 17 texts are paired in both directions and with themselves, 289 pairs, so an order that
    // is not symmetric would show up.
    for (const QString &a : textos) {
        for (const QString &b : textos) {
            // Latin-1 gives the same bytes as Windows-1252 for the accented letters used here. A
            // text with a euro sign would need a different conversion.
            const QByteArray x = a.toLatin1(), y = b.toLatin1();
            const QVariant menor = conexao.selectValue(QStringLiteral("SELECT IIF(%1 < %2, 1, 0) FROM RDB$DATABASE").arg(cast(a), cast(b)));
            const QVariant igual = conexao.selectValue(QStringLiteral("SELECT IIF(%1 = %2, 1, 0) FROM RDB$DATABASE").arg(cast(a), cast(b)));
            // Only the sign of compare() has a meaning. In this order "A" and "A " are equal,
            // since trailing blanks do not count, so neither may come out as less.
            EXPECT_EQ(FirebirdText::compare(x, y) < 0, menor.toInt() == 1) << a.toStdString() << " < " << b.toStdString();
            EXPECT_EQ(FirebirdText::equal(x, y), igual.toInt() == 1) << a.toStdString() << " = " << b.toStdString();
        }
    }
    const struct {
        const char *valor, *padrao;
    } likes[] = {{"5211", "5211%"}, {"52110", "5211%"}, {"521", "5211%"}, {"522110100", "522110100"}, {"522110100 ", "522110100"},
                 {"522110100", "522110100 "}, {"3.1.91.13", "_._.91%"}, {"3.1.90.13", "_._.91%"}, {"", "%"}, {"ab", "a%b"}};
    for (const auto &l : likes) {
        const QVariant sim = conexao.selectValue(
            QStringLiteral("SELECT IIF(%1 LIKE %2, 1, 0) FROM RDB$DATABASE").arg(cast(QString::fromLatin1(l.valor)), literal(l.padrao)));
        EXPECT_EQ(FirebirdText::like(l.valor, l.padrao), sim.toInt() == 1) << l.valor << " LIKE " << l.padrao;
    }
    // Byte C7 is Ç in Latin-1 too, but 80 is the euro sign only in Windows-1252, so this tells the
    // two decodings apart.
    EXPECT_EQ(FirebirdText::fromWin1252("A\xC7\x80"), QStringLiteral("AÇ€"));
}

TEST(FirebirdCursor, LeTiposNulosEParametros)
{
    BancoTeste banco(BancoTeste::Opcoes{.linhaCadcli = false});
    // The first row meets both conditions of the query below; the second has a date in range but a
    // BALCO beginning with 5221. The script commits, so the snapshot started afterwards can see
    // the rows.
    banco.executaScript(QStringLiteral("INSERT INTO CONDIA_TCE (PK_CONDIA_TCE, DATAE, BALCO, IE, DEBIT, CREDI, CODRE) "
                                       "VALUES (1, '2024-03-15', '621200000', 11, 12.34, NULL, 'ÇA');\n"
                                       "INSERT INTO CONDIA_TCE (PK_CONDIA_TCE, DATAE, BALCO, IE, DEBIT, CREDI) "
                                       "VALUES (2, '2024-05-01', '522110100', NULL, -0.05, 7);\nCOMMIT;\n"));
    FirebirdAttachment conexao(banco.path(), BancoTeste::usuario(), BancoTeste::senha(), QStringLiteral("WIN1252"));
    // Both cursors read through this transaction, so it is declared before them and outlives them.
    FirebirdTransaction t(conexao, FirebirdTransaction::Isolation::ReadOnlySnapshot);
    // The values fill the question marks in order: the date limit first, then the prefix.
    FirebirdCursor c(conexao, t,
                     QStringLiteral("SELECT DATAE, BALCO, IE, DEBIT, CREDI, CODRE FROM CONDIA_TCE WHERE DATAE <= ? AND BALCO STARTING WITH ? "
                                    "ORDER BY PK_CONDIA_TCE"),
                     {QDate(2024, 12, 31), QStringLiteral("6212")});
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.date(0), QDate(2024, 3, 15));
    EXPECT_EQ(c.dayNumber(0), FirebirdCursor::dayNumberOf(QDate(2024, 3, 15)));
    EXPECT_EQ(c.text(1), QByteArrayView("621200000"));
    EXPECT_EQ(c.integer(2), 11);
    // A NUMERIC column is read as its unscaled whole number. 12.34 arrives as 1234, and scale()
    // gives the power of ten, -2, needed to get the value back.
    EXPECT_EQ(c.integer(3), 1234);
    EXPECT_EQ(c.scale(3), -2);
    EXPECT_TRUE(c.isNull(4));
    // text() gives the raw bytes of the column, so accented text has to be decoded before it is
    // compared with a QString.
    EXPECT_EQ(FirebirdText::fromWin1252(c.text(5)), QStringLiteral("ÇA"));
    EXPECT_FALSE(c.next());

    // One day before the earlier of the two rows, so the result is empty and the very first next()
    // must return false.
    FirebirdCursor d(conexao, t, QStringLiteral("SELECT DEBIT, IE FROM CONDIA_TCE WHERE DATAE <= ?"), {QDate(2024, 3, 14)});
    EXPECT_FALSE(d.next());
}
