// The XLSX writer: numbers stay numbers with their formats, bold and sheet names survive a
// reading by openpyxl, and a file that cannot be written leaves nothing behind.
#include "platform/errors.h"
#include "platform/spreadsheet/xlsxfile.h"
#include "support/planilhalida.h"
#include "support/temppasta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
// Writes workbooks with writeXlsxFile and checks what another reader finds in them. The sample
// here supplies two sheets: one mixes headings, numbers, a percentage, an empty number and a bold
// total, and the other has a name full of characters that sheet names may not hold. Most tests
// read the file back through LePlanilha and compare values, formats and print settings cell by
// cell; the long list is examined as raw XML instead. Rows and columns count from 0 in the reader,
// but references such as A3 count from 1, so sheet row 3 is index 2.
QList<SheetTable> exemplo()
{
    SheetTable t;
    t.name = QStringLiteral("Receitas");
    t.columnWidths = {40, 18};
    t.rows << QList<SheetCell> {SheetCell::text(QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"), true)};
    t.rows << QList<SheetCell> {SheetCell::text(QStringLiteral("Discriminação"), true), SheetCell::text(QStringLiteral("Valor"), true)};
    t.frozenRows = 2;
    t.rows << QList<SheetCell> {SheetCell::text(QStringLiteral("IPTU"), false, 2), SheetCell::number(1234567.89, QStringLiteral("#,##0.00"))};
    t.rows << QList<SheetCell> {SheetCell::text(QStringLiteral("Percentual")), SheetCell::number(0.1523, QStringLiteral("0.00%"))};
    t.rows << QList<SheetCell> {SheetCell::text(QStringLiteral("Vazio")), SheetCell::number(QVariant(), QStringLiteral("#,##0.00"))};
    t.rows << QList<SheetCell> {SheetCell::text(QStringLiteral("TOTAL"), true), SheetCell::number(-0.5, QStringLiteral("#,##0.00"), true)};
    SheetTable outra;
    outra.name = QStringLiteral("Despesas: 1/2 [teste]");
    outra.rows << QList<SheetCell> {SheetCell::text(QStringLiteral("Ação"))};
    return {t, outra};
}

// Hidden files are listed too, so a temporary file with a leading dot would be noticed. Folders
// are left out.
QStringList arquivosDa(const QString &pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}
} // namespace

TEST(XlsxWriter, NumerosFormatosENegritoLidosDeVolta)
{
    TempPasta pasta;
    const QString arquivo = pasta.file(QStringLiteral("teste.xlsx"));
    writeXlsxFile(exemplo(), arquivo, {QStringLiteral("Título"), QStringLiteral("Velsaro")});
    const PlanilhaLida lida = LePlanilha(arquivo);
    // Reading can fail for reasons of its own, so the reader's message is shown and the test stops
    // before it indexes any sheet.
    ASSERT_TRUE(lida.ok) << lida.erro.toStdString();
    ASSERT_EQ(lida.folhas.size(), 2);
    const FolhaLida &f = lida.folhas[0];
    EXPECT_EQ(f.nome, QStringLiteral("Receitas"));
    // With two rows frozen, the first cell that still scrolls is A3.
    EXPECT_EQ(f.congelada, QStringLiteral("A3"));
    EXPECT_TRUE(f.celula(0, 0).negrito);
    EXPECT_EQ(f.celula(0, 0).valor.toString(), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));

    // Each case is a row index, the raw value, its number format and whether it is bold. Index 4
    // is missing because it holds the empty number, which is checked separately after the loop.
    struct Caso {
        int linha;
        double valor;
        const char *formato;
        bool negrito;
    } casos[] = {{2, 1234567.89, "#,##0.00", false}, {3, 0.1523, "0.00%", false}, {5, -0.5, "#,##0.00", true}};
    for (const Caso &c : casos) {
        const CelulaLida celula = f.celula(c.linha, 1);
        // A number written as text could look the same on screen but would not add up in a
        // formula, so the cell's type is checked before its value.
        EXPECT_TRUE(celula.numero()) << c.linha;
        EXPECT_DOUBLE_EQ(celula.valor.toDouble(), c.valor) << c.linha;
        EXPECT_EQ(celula.formato, QString::fromLatin1(c.formato)) << c.linha;
        EXPECT_EQ(celula.negrito, c.negrito) << c.linha;
    }
    // A number cell given an invalid QVariant must come back empty, not as zero.
    EXPECT_FALSE(f.celula(4, 1).valor.isValid());
    EXPECT_FALSE(f.celula(2, 0).negrito);
    // Forbidden characters of a sheet name are replaced, accents kept.
    EXPECT_EQ(lida.folhas[1].nome, QStringLiteral("Despesas- 1-2 -teste-"));
    EXPECT_EQ(lida.folhas[1].celula(0, 0).valor.toString(), QStringLiteral("Ação"));
    EXPECT_EQ(arquivosDa(pasta.path()), QStringList {QStringLiteral("teste.xlsx")});
}

TEST(XlsxWriter, NomesDeFolhaRepetidosFicamUnicos)
{
    TempPasta pasta;
    SheetTable a, b;
    // A workbook may not hold two sheets of the same name. Only the difference is tested, so the
    // writer is free to choose how it renames.
    a.name = b.name = QStringLiteral("Quadro");
    writeXlsxFile({a, b}, pasta.file(QStringLiteral("x.xlsx")));
    const PlanilhaLida lida = LePlanilha(pasta.file(QStringLiteral("x.xlsx")));
    ASSERT_TRUE(lida.ok) << lida.erro.toStdString();
    ASSERT_EQ(lida.folhas.size(), 2);
    EXPECT_NE(lida.folhas[0].nome, lida.folhas[1].nome);
}

TEST(XlsxWriter, DestinoQueNaoPodeSerGravadoNaoDeixaNada)
{
    TempPasta pasta;
    QDir(pasta.path()).mkdir(QStringLiteral("umapasta"));
    // An existing file is kept as it was when the new one cannot be written.
    const QString existente = pasta.file(QStringLiteral("antigo.xlsx"));
    {
        // The inner scope closes the file, so its content is on disk before the folder's
        // permissions change.
        QFile f(existente);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("conteudo antigo");
    }
    // Without write permission on the folder, no file can be created or renamed inside it. This
    // comes after the setup, which still needs to write there.
    QFile::setPermissions(pasta.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Each destination is paired with words its error must contain, so a failure for the wrong
    // reason does not pass.
    const struct {
        QString arquivo;
        const char *trecho;
    } casos[] = {{pasta.file(QStringLiteral("nao/existe/x.xlsx")), "não existe"},
                 {pasta.file(QStringLiteral("umapasta")), "é uma pasta"},
                 {existente, "sem permissão de gravação"},
                 {QString(), "Informe o nome"}};
    const bool root = QFileInfo(pasta.path()).isWritable();   // root writes anywhere
    for (const auto &c : casos) {
        // Only the permission case depends on who runs the test; the other three are still checked
        // under root.
        if (root && c.arquivo == existente)
            continue;
        try {
            writeXlsxFile(exemplo(), c.arquivo);
            ADD_FAILURE() << "gravou " << c.arquivo.toStdString();
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.trecho))) << e.message().toStdString();
        }
    }
    // Write permission has to come back before the temporary folder is cleaned up, since its
    // entries could not be removed otherwise.
    QFile::setPermissions(pasta.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile f(existente);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("conteudo antigo"));
    // The full listing covers folders as well, so a "nao" folder created on the way to the missing
    // path would also be caught.
    QStringList esperados {QStringLiteral("antigo.xlsx"), QStringLiteral("umapasta")};
    QStringList achados = QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    achados.sort();
    EXPECT_EQ(achados, esperados);
}

// Every sheet prints landscape, one page wide, with its heading on every page and the page
// count below; dates are date cells; a list sheet has its autofilter.
TEST(XlsxWriter, ImpressaoDatasEAutoFiltroLidosDeVolta)
{
    TempPasta pasta;
    SheetTable t;
    t.name = QStringLiteral("Lista");
    t.rows << QList<SheetCell> {SheetCell::text(QStringLiteral("Título"), true)};
    t.rows << QList<SheetCell> {SheetCell::text(QStringLiteral("Data"), true), SheetCell::text(QStringLiteral("Mês"), true),
                                SheetCell::text(QStringLiteral("Valor"), true)};
    t.frozenRows = 2;
    // Counts the data rows under the frozen ones. The total row is not included, so filtering the
    // list leaves it alone.
    t.filteredRows = 2;
    t.rows << QList<SheetCell> {SheetCell::date(QDate(2024, 3, 15), QStringLiteral("dd/mm/yyyy")), SheetCell::date(QDate(2024, 3, 1), QStringLiteral("mmm/yyyy")),
                                SheetCell::number(10.5, QStringLiteral("#,##0.00"))};
    // An invalid date stands for a missing one and must be written as an empty cell, not as some
    // default day.
    t.rows << QList<SheetCell> {SheetCell::date(QDate(), QStringLiteral("dd/mm/yyyy")), SheetCell::date(QDate(2024, 4, 1), QStringLiteral("mmm/yyyy")),
                                SheetCell::number(2, QStringLiteral("#,##0.00"))};
    // The default SheetCell fills the middle column, so the total stays under Valor.
    t.rows << QList<SheetCell> {SheetCell::text(QStringLiteral("Total"), true), SheetCell(), SheetCell::number(12.5, QStringLiteral("#,##0.00"), true)};
    const QString arquivo = pasta.file(QStringLiteral("lista.xlsx"));
    // The sample's first sheet sets no filtered rows, which makes it the counterexample for the
    // autofilter.
    writeXlsxFile({t, exemplo().constFirst()}, arquivo);
    const PlanilhaLida lida = LePlanilha(arquivo);
    ASSERT_TRUE(lida.ok) << lida.erro.toStdString();
    ASSERT_EQ(lida.folhas.size(), 2);
    for (const FolhaLida &f : lida.folhas) {
        SCOPED_TRACE(f.nome.toStdString());
        EXPECT_EQ(f.impressao.orientacao, QStringLiteral("landscape"));
        EXPECT_TRUE(f.impressao.ajustaAPagina);
        EXPECT_EQ(f.impressao.paginasDeLargura, 1);
        // Zero means no limit on height: the sheet shrinks to one page across and runs to as many
        // pages down as it needs.
        EXPECT_EQ(f.impressao.paginasDeAltura, 0);
        // The rows repeated on each printed page are the frozen ones, two in both sheets.
        EXPECT_EQ(f.impressao.linhasDeTitulo, QStringLiteral("$1:$2"));
        // &P and &N are the spreadsheet's codes for the current page and the page count, filled in
        // when printing.
        EXPECT_EQ(f.impressao.rodape, QStringLiteral("Página &P de &N"));
    }
    const FolhaLida &f = lida.folhas[0];
    // The filter starts at the last frozen row, the column headings: row 2 plus 2 data rows ends
    // at row 4, and three columns reach C. The total in row 5 stays outside.
    EXPECT_EQ(f.impressao.autoFiltro, QStringLiteral("A2:C4"));
    EXPECT_EQ(lida.folhas[1].impressao.autoFiltro, QString());
    ASSERT_TRUE(f.celula(2, 0).data());
    EXPECT_EQ(f.celula(2, 0).valor.toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(f.celula(2, 0).formato, QStringLiteral("dd/mm/yyyy"));
    // The format shows only month and year, but the cell still holds the full date.
    EXPECT_EQ(f.celula(2, 1).valor.toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(f.celula(2, 1).formato, QStringLiteral("mmm/yyyy"));
    EXPECT_FALSE(f.celula(3, 0).valor.isValid());
    // The date is found at index 2, the first row below the two headings.
    EXPECT_EQ(f.linhaComData(QDate(2024, 3, 15)), 2);
}

// A list longer than the limit is written row by row (constant-memory mode: texts inline,
// no shared string table) and reads the same.
TEST(XlsxWriter, ListaLongaEmMemoriaConstante)
{
    TempPasta pasta;
    SheetTable t;
    t.name = QStringLiteral("Longa");
    t.rows << QList<SheetCell> {SheetCell::text(QStringLiteral("Código"), true), SheetCell::text(QStringLiteral("Valor"), true)};
    t.frozenRows = 1;
    // For i = 7 the row holds the text "000007" and the number 0.07. The leading zeros would be
    // lost if the code were stored as a number.
    for (int i = 0; i < LargeWorkbookRows; ++i)
        t.rows << QList<SheetCell> {SheetCell::text(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))), SheetCell::number(i / 100.0, QStringLiteral("#,##0.00"))};
    // All the data rows are filtered, since this list has no total at the end.
    t.filteredRows = LargeWorkbookRows;
    const QString arquivo = pasta.file(QStringLiteral("longa.xlsx"));
    writeXlsxFile({t}, arquivo);
    // The raw XML is read here because the question is how the texts are stored, which a cell
    // reader hides. The script prints five answers on one line, in the order of the expected
    // string below.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import sys, zipfile\n"
                                                       "z = zipfile.ZipFile(sys.argv[1])\n"
                                                       "s = z.read('xl/worksheets/sheet1.xml').decode()\n"
                                                       "print('xl/sharedStrings.xml' in z.namelist(), s.count('<row '), 'inlineStr' in s,\n"
                                                       "      '<is><t>099999</t></is>' in s, '<autoFilter ref=\"A1:B100001\"/>' in s)\n"),
                  arquivo});
    // Unpacking and searching a sheet this size takes time, so the script gets up to 60 seconds; a
    // timeout fails the test before its output is compared.
    ASSERT_TRUE(python.waitForFinished(60000));
    // No shared string table; one heading plus 100000 data rows; inline texts; the last code,
    // 099999, present; and a filter from the heading in row 1 down to row 100001.
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(), QStringLiteral("False 100001 True True True"))
        << python.readAllStandardError().toStdString();
}
