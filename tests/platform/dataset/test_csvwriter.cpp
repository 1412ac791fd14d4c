// The one CSV writer in its two dialects: the plain one that programs read, and the one a
// spreadsheet with a Brazilian locale opens right.
#include "platform/dataset/csvwriter.h"
#include "platform/dataset/memdataset.h"

#include <gtest/gtest.h>

// Checks the CSV output at three levels: single cells through csvCell, a whole dataset through
// datasetToCsv, and a CsvWriter emptied while it is still being filled. The plain dialect
// separates with commas, ends rows with LF and quotes a text only when it must. The spreadsheet
// dialect uses semicolons, CRLF and decimal commas, and puts texts in quotes, so that a code such
// as 01 is marked as text.
TEST(CsvWriterTest, CadaCelulaNosDoisDialetos)
{
    struct Caso {
        QVariant valor;
        // Decides how the value is read: the integer -5 is -0.05 as Cents, while 7 as Auto stays
        // 7.
        CsvCell tipo;
        const char *simples;
        const char *planilha;
    };
    // Amounts are rounded to two places and a result of zero loses its sign, so -0.001 gives 0.00.
    // The very large Cents row must keep its last digits, which a conversion to double would lose.
    const Caso casos[] = {
        {QVariant(), CsvCell::Amount, "", ""},
        {1234.5, CsvCell::Amount, "1234.50", "1234,50"},
        {-0.001, CsvCell::Amount, "0.00", "0,00"},
        {-1234567.891, CsvCell::Amount, "-1234567.89", "-1234567,89"},
        {qint64(-5), CsvCell::Cents, "-0.05", "-0,05"},
        {qint64(123456), CsvCell::Cents, "1234.56", "1234,56"},
        {42, CsvCell::Integer, "42", "42"},
        {QDate(2024, 3, 5), CsvCell::Date, "2024-03-05", "05/03/2024"},
        {true, CsvCell::Boolean, "true", "\"Sim\""},
        {QStringLiteral("01"), CsvCell::Text, "01", "\"01\""},
        {QStringLiteral("IPTU, taxa"), CsvCell::Text, "\"IPTU, taxa\"", "\"IPTU, taxa\""},
        {QStringLiteral("a;b"), CsvCell::Text, "a;b", "\"a;b\""},
        {QStringLiteral("diz \"sim\""), CsvCell::Text, "\"diz \"\"sim\"\"\"", "\"diz \"\"sim\"\"\""},
        {QStringLiteral("1.1.1.2.01"), CsvCell::Auto, "1.1.1.2.01", "\"1.1.1.2.01\""},
        {QDate(2024, 12, 31), CsvCell::Auto, "2024-12-31", "31/12/2024"},
        {qint64(7), CsvCell::Auto, "7", "7"},
        {qint64(0), CsvCell::Cents, "0.00", "0,00"},
        {qint64(-100), CsvCell::Cents, "-1.00", "-1,00"},
        {qint64(-922337203685477580), CsvCell::Cents, "-9223372036854775.80", "-9223372036854775,80"},
        {QDate(999, 1, 2), CsvCell::Date, "0999-01-02", "02/01/0999"},
        {QDate(), CsvCell::Date, "", ""},
        {QStringLiteral("linha\nquebrada"), CsvCell::Text, "\"linha\nquebrada\"", "\"linha\nquebrada\""},
        {QStringLiteral(""), CsvCell::Text, "", "\"\""},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(csvCell(c.valor, c.tipo, CsvDialect::Plain), QString::fromUtf8(c.simples)) << c.simples;
        EXPECT_EQ(csvCell(c.valor, c.tipo, CsvDialect::Spreadsheet), QString::fromUtf8(c.planilha)) << c.planilha;
    }
}

TEST(CsvWriterTest, ConjuntoDeDadosNosDoisDialetos)
{
    MemDataSet ds;
    ds.addFieldDef(QStringLiteral("CODIGO"), FieldType::String, 10);
    ds.addFieldDef(QStringLiteral("DATA"), FieldType::Date);
    ds.addFieldDef(QStringLiteral("VALOR"), FieldType::Float);
    ds.addFieldDef(QStringLiteral("SEQ"), FieldType::Integer);
    // The fields have to be defined before this, and rows can be added only after it.
    ds.createDataSet();
    ds.append();
    ds.setValue(QStringLiteral("CODIGO"), QStringLiteral("01"));
    ds.setValue(QStringLiteral("DATA"), QDate(2024, 4, 30));
    ds.setValue(QStringLiteral("VALOR"), 1050.6);
    ds.setValue(QStringLiteral("SEQ"), 1);
    ds.post();
    ds.append();
    ds.setValue(QStringLiteral("CODIGO"), QStringLiteral("Saúde"));
    // DATA and VALOR stay unset in this row, so they come out as empty cells between their
    // separators: "Saúde,,,2".
    ds.setValue(QStringLiteral("SEQ"), 2);
    ds.post();

    // The literal is split after \xBA because the d and e of "de" are hexadecimal digits and would
    // be read as part of the escape.
    EXPECT_EQ(datasetToCsv(ds), QByteArray("CODIGO,DATA,VALOR,SEQ\n01,2024-04-30,1050.60,1\nSa\xC3\xBA" "de,,,2\n"));
    EXPECT_EQ(datasetToCsv(ds, CsvDialect::Spreadsheet),
              QByteArray("\xEF\xBB\xBF\"CODIGO\";\"DATA\";\"VALOR\";\"SEQ\"\r\n\"01\";30/04/2024;1050,60;1\r\n\"Sa\xC3\xBA" "de\";;;2\r\n"));
}

// A long text taken piece by piece is, joined, the text written whole: the BOM of the
// spreadsheet dialect comes once, before the first piece.
TEST(CsvWriterTest, EmPedacosIgualAoTextoInteiro)
{
    for (const CsvDialect dialeto : {CsvDialect::Plain, CsvDialect::Spreadsheet}) {
        // Both writers receive the same rows; only the second is emptied on the way.
        CsvWriter inteiro(dialeto), pedacos(dialeto);
        QByteArray juntos;
        for (int linha = 0; linha < 10; ++linha) {
            for (CsvWriter *csv : {&inteiro, &pedacos}) {
                csv->add(QStringLiteral("linha %1").arg(linha), CsvCell::Text);
                // The cents differ from row to row: row 3 gives 303, written 3.03 or 3,03.
                csv->add(qint64(linha * 101), CsvCell::Cents);
                csv->endRow();
            }
            // Takes after rows 0, 3, 6 and 9, so the pieces hold one row and then three each.
            if (linha % 3 == 0)
                juntos += pedacos.takeBytes();
        }
        // Collects whatever the loop left. With ten rows the last one was already taken, but
        // another row count would need this.
        juntos += pedacos.takeBytes();
        EXPECT_EQ(juntos, inteiro.bytes());
        // A writer with nothing new gives no bytes, not even another BOM.
        EXPECT_TRUE(pedacos.takeBytes().isEmpty());
    }
}
