/*
 * Supplies what the report tests share, from input rows to readable output. A test makes sure an
 * application object exists, builds a table and a template, and renders them; it then checks
 * either the drawn text items directly or the text of an exported PDF. The small component helpers
 * put labels, fields and sums on a band with common settings, and the grouped template is
 * assembled from them. Its names tie the parts together: field names must match the table's
 * columns, and a sum's reset group must match the name of a group in the layout.
 */
#pragma once
// Shared pieces of the report engine tests: the application object, tables, and small
// templates built in code.
#include "platform/report/report.h"
#include "platform/report/tabledatasource.h"
#include "platform/errors.h"
#include "support/pdftexto.h"
#include "support/temppasta.h"
#include <QApplication>
#include <gtest/gtest.h>

// Safe to call from every test, because it creates the application only if none exists; Qt allows
// one at a time. argc and argv are static because QApplication keeps referring to them for as long
// as it lives.
inline void garanteAplicacao()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_platform_report";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv); // lives for the whole test run
    }
}

// Lets GoogleTest print a QString as readable text when an expectation fails.
inline std::ostream &operator<<(std::ostream &out, const QString &text) { return out << text.toStdString(); }

// Rows of (GRUPO, NOME, VALOR).
inline TableDataSource tabelaGrupos(const QList<std::tuple<QString, QString, double>> &linhas)
{
    // The column order must follow the tuple's order, since each row is added by position.
    TableDataSource table({QStringLiteral("GRUPO"), QStringLiteral("NOME"), QStringLiteral("VALOR")});
    for (const auto &[grupo, nome, valor] : linhas)
        table.addRow(QVariantList{grupo, nome, valor});
    return table;
}

// Returns the new component so that the caller can chain further settings, as the title does with
// its font size; the caller must not delete it.
inline LabelComponent *rotulo(ComponentContainer &band, const QString &name, const QString &text, double left, double top,
                              double width = 60, double height = 5)
{
    auto *label = band.add<LabelComponent>(name, left, top, width, height);
    label->setText(text);
    return label;
}

inline FieldComponent *campo(ComponentContainer &band, const QString &name, const QString &field, double left, double top,
                             double width = 40, const QString &format = QString())
{
    auto *component = band.add<FieldComponent>(name, left, top, width, 5);
    component->setField(field);
    component->setDisplayFormat(format);
    // A display format marks the field as an amount, so it is aligned right; without one the
    // component keeps its default alignment.
    if (!format.isEmpty())
        component->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return component;
}

// An empty resetGroup names no group, which makes a running grand total. lookAhead is for sums
// printed ahead of the rows they add up.
inline SumComponent *soma(ComponentContainer &band, const QString &name, const QString &field, double left, double top,
                          const QString &resetGroup, bool lookAhead)
{
    auto *component = band.add<SumComponent>(name, left, top, 40, 5);
    component->setField(field);
    component->setDisplayFormat(QStringLiteral("#,0.00;-#,0.00"));
    component->setResetGroup(resetGroup);
    component->setLookAhead(lookAhead);
    component->setAlignment(Qt::AlignRight | Qt::AlignTop);
    component->setBold(true);
    return component;
}

// A4 portrait report over "Dados" grouped on GRUPO: page header, group header with the
// look-ahead sum, detail, group footer with the group's sum, summary with the grand total,
// footer with "Página n de m".
inline std::unique_ptr<ReportTemplate> modeloAgrupado()
{
    auto layout = std::make_unique<ReportTemplate>();
    layout->setName(QStringLiteral("Teste agrupado"));
    layout->setPage(PageSetup::a4(PageOrientation::Portrait, 10));
    layout->setMainPipeline(QStringLiteral("Dados"));
    rotulo(layout->addPageHeader(QStringLiteral("Cabecalho"), 12), QStringLiteral("lblTitulo"), QStringLiteral("RELATORIO DE TESTE"), 0, 2, 120, 8)
        ->setFontSize(14);
    // The reference is used again for the footer after the detail band has been added, so adding
    // bands must not invalidate it.
    ReportGroup &group = layout->addGroup(QStringLiteral("grpGrupo"), QStringLiteral("GRUPO"));
    GroupHeaderBand &header = group.addHeader(QStringLiteral("CabecalhoGrupo"), 7);
    campo(header, QStringLiteral("fldGrupo"), QStringLiteral("GRUPO"), 0, 1, 80)->setBold(true);
    // The header prints before its detail rows, so this sum has to look ahead to show the group's
    // total; somaGrupo in the footer adds the same rows after they have passed.
    soma(header, QStringLiteral("somaPrevia"), QStringLiteral("VALOR"), 140, 1, QStringLiteral("grpGrupo"), true);
    DetailBand &detail = layout->addDetail(QStringLiteral("Detalhe"), 6);
    campo(detail, QStringLiteral("fldNome"), QStringLiteral("NOME"), 5, 0.5, 100);
    // Starts at 140 and is 40 wide, like the three sums, so all amounts share the right edge at
    // 180.
    campo(detail, QStringLiteral("fldValor"), QStringLiteral("VALOR"), 140, 0.5, 40, QStringLiteral("#,0.00;-#,0.00"));
    GroupFooterBand &footer = group.addFooter(QStringLiteral("RodapeGrupo"), 7);
    rotulo(footer, QStringLiteral("lblSubtotal"), QStringLiteral("Subtotal"), 5, 1, 60);
    soma(footer, QStringLiteral("somaGrupo"), QStringLiteral("VALOR"), 140, 1, QStringLiteral("grpGrupo"), false);
    SummaryBand &summary = layout->addSummary(QStringLiteral("Resumo"), 8);
    rotulo(summary, QStringLiteral("lblTotal"), QStringLiteral("TOTAL GERAL"), 5, 1, 60)->setBold(true);
    soma(summary, QStringLiteral("somaTotal"), QStringLiteral("VALOR"), 140, 1, QString(), false);
    PageFooterBand &pageFooter = layout->addPageFooter(QStringLiteral("Rodape"), 8);
    pageFooter.add<LineComponent>(QStringLiteral("linhaRodape"), 0, 0, 190, 1);
    // Starts at 130 and is 60 wide, ending at 190 together with the line above it.
    auto *pages = pageFooter.add<SystemVariableComponent>(QStringLiteral("varPaginas"), 130, 2, 60, 5);
    pages->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return layout;
}

// Text of the rendered document, page by page, in drawing order (no PDF involved).
inline QStringList textos(const RenderedPage &page)
{
    // Only text items are kept, so lines and other drawing do not shift the positions a test
    // indexes.
    QStringList result;
    for (const DrawItem &item : page.items)
        if (item.type == DrawItem::Type::Text)
            result << item.text;
    return result;
}

// The PDF lies in the test's temporary folder, so the path is good only while pasta lives. Two
// reports exported to the same folder need different names, as the default is fixed.
inline QString pdfDe(const Report &report, const TempPasta &pasta, const QString &nome = QStringLiteral("r.pdf"))
{
    const QString path = pasta.file(nome);
    report.exportPdf(path);
    return path;
}

// pdftotext output with runs of blanks made single, for matching along a line.
inline QString simplificado(const QString &text)
{
    // Split first because simplified() treats a line break as a blank and would join the whole
    // text into one line. It also trims both ends of each line, which removes the form feeds
    // pdftotext puts between pages.
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        line = line.simplified();
    return lines.join(u'\n');
}
