// The program says who it is: its version, the commit of its build and the libraries it runs
// with, without a display or an installation; and every command's help lists its exit
// statuses.
#include "support/comandovelsaro.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(Identidade, VersaoDizProgramaCommitQtEFirebird)
{
    const QString esperada = QStringLiteral("velsaro %1.%2.%3.%4")
                                 .arg(VELSARO_VERSION_MAJOR).arg(VELSARO_VERSION_MINOR).arg(VELSARO_VERSION_PATCH).arg(VELSARO_VERSION_TWEAK);
    for (const QString &opcao : {QStringLiteral("--version"), QStringLiteral("-v")}) {
        const SaidaVelsaro r = executaVelsaro({opcao});
        ASSERT_EQ(r.status, 0) << r.saida.toStdString();
        // Dropping empty parts removes the piece after the final newline, which would otherwise
        // count as a fifth line.
        const QStringList linhas = r.saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Fatal on a wrong count, because the at() calls below need indexes 0 to 3 to exist.
        ASSERT_EQ(linhas.size(), 4) << r.saida.toStdString();
        EXPECT_EQ(linhas.at(0), esperada);
        // Anchored only at the start: seven or more lowercase hex digits pass, and further text
        // may follow them.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Commit: ([0-9a-f]{7,}|desconhecido)")).match(linhas.at(1)).hasMatch()) << linhas.at(1).toStdString();
        EXPECT_TRUE(linhas.at(2).startsWith(QStringLiteral("Qt: 6."))) << linhas.at(2).toStdString();
        EXPECT_TRUE(linhas.at(3).startsWith(QStringLiteral("Firebird (cliente): 3."))) << linhas.at(3).toStdString();
    }
}

TEST(Identidade, AjudaDeCadaComandoListaOsCodigosDeSaida)
{
    struct Caso {
        QStringList args;
        // Kept as text, in the order the help prints them, to compare directly with the captured
        // digits.
        QStringList codigos;
    };
    const QList<Caso> casos = {
        {{QStringLiteral("--help")}, {QStringLiteral("0"), QStringLiteral("1")}},
        {{QStringLiteral("demo"), QStringLiteral("--help")}, {QStringLiteral("0"), QStringLiteral("1")}},
        {{QStringLiteral("gerar"), QStringLiteral("--help")}, {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
        {{QStringLiteral("publicacoes"), QStringLiteral("--help")}, {QStringLiteral("0"), QStringLiteral("1")}},
        {{QStringLiteral("acompanhamento"), QStringLiteral("--help")}, {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}},
        {{QStringLiteral("origem"), QStringLiteral("--help")}, {QStringLiteral("0"), QStringLiteral("1")}},
        {{QStringLiteral("confere"), QStringLiteral("--help")}, {QStringLiteral("0"), QStringLiteral("1")}},
        {{QStringLiteral("manutencao"), QStringLiteral("--help")}, {QStringLiteral("0"), QStringLiteral("1")}},
        {{QStringLiteral("layout"), QStringLiteral("--help")}, {QStringLiteral("0"), QStringLiteral("1")}},
    };
    for (const Caso &c : casos) {
        const SaidaVelsaro r = executaVelsaro(c.args);
        ASSERT_EQ(r.status, 0) << c.args.join(' ').toStdString() << "\n" << r.saida.toStdString();
        // The scan starts at this heading, so a numbered line earlier in the help is not taken for
        // an exit status.
        const qsizetype inicio = r.saida.indexOf(QStringLiteral("Códigos de saída:\n"));
        ASSERT_GE(inicio, 0) << c.args.join(' ').toStdString();
        QStringList codigos;
        // MultilineOption lets ^ match at each line start. "  2  Texto" yields "2", while "  10
        // Texto" and deeper-indented continuation lines yield nothing.
        const QRegularExpression linha(QStringLiteral("^  (\\d)  \\S"), QRegularExpression::MultilineOption);
        for (auto it = linha.globalMatch(r.saida.mid(inicio)); it.hasNext();)
            codigos << it.next().captured(1);
        // Compares whole lists, so a missing, extra, repeated or reordered status fails. Being
        // non-fatal, it lets the remaining commands be checked.
        EXPECT_EQ(codigos, c.codigos) << c.args.join(' ').toStdString();
    }
}

TEST(Identidade, AjudaDoLayoutNomeiaOArquivo)
{
    const SaidaVelsaro r = executaVelsaro({QStringLiteral("layout"), QStringLiteral("--help")});
    ASSERT_EQ(r.status, 0);
    // Looks for the operand beside its subcommand, wherever in the help that falls.
    EXPECT_TRUE(r.saida.contains(QStringLiteral("exportar ARQUIVO"))) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("importar ARQUIVO"))) << r.saida.toStdString();
}
