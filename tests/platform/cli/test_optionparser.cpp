// The one command-line parser: an option given twice is refused under any of its names,
// and a program's options that may follow the command name are taken from the command's
// words, with their values, and count once.
#include "platform/cli/optionparser.h"

#include <gtest/gtest.h>

namespace {
// Runs tables of command lines through a small parser that has an option with a value, one with a
// short and a long name, and a flag. The first test uses parse() and looks at repeated options;
// the second uses parseCommandLine(), which also separates the program's options from the
// command's words. Each row builds its own parser, so what one row has seen cannot count as a
// repetition in the next.
OptionParser programa()
{
    return OptionParser(QStringLiteral("prog"), QString(),
                        {{QStringLiteral("pasta"), QStringLiteral("A pasta."), QStringLiteral("DIR")},
                         {{QStringLiteral("q"), QStringLiteral("quadro")}, QStringLiteral("O quadro."), QStringLiteral("N")},
                         {QStringLiteral("publicar"), QStringLiteral("Publica.")}});
}

// The lists hold no program name: their first word is already an option or the command.
QStringList palavras(std::initializer_list<const char *> lista)
{
    QStringList l;
    for (const char *p : lista)
        l << QString::fromUtf8(p);
    return l;
}
} // namespace

TEST(OptionParser, OpcaoRepetidaEhRecusadaSobQualquerNome)
{
    struct Caso {
        std::initializer_list<const char *> palavras;
        // Compared as the start of the error text. The name is the one typed the second time:
        // "--quadro 1 -q 5" complains of -q, not of --quadro.
        const char *erro;   // nullptr: accepted
    };
    const Caso casos[] = {
        {{"--quadro", "1", "--quadro", "5"}, "Opção repetida: --quadro"},
        {{"--quadro", "1", "-q", "5"}, "Opção repetida: -q"},
        {{"--quadro=1", "--quadro=1"}, "Opção repetida: --quadro"},
        {{"--publicar", "--publicar"}, "Opção repetida: --publicar"},
        {{"--quadro", "1", "--publicar"}, nullptr},
        {{"--help", "-h"}, nullptr},
    };
    for (const Caso &c : casos) {
        OptionParser p = programa();
        const OptionParser::Outcome r = p.parse(palavras(c.palavras));
        SCOPED_TRACE(palavras(c.palavras).join(QLatin1Char(' ')).toStdString());
        if (c.erro) {
            EXPECT_EQ(r, OptionParser::Outcome::Error);
            EXPECT_TRUE(p.errorText().startsWith(QString::fromUtf8(c.erro))) << p.errorText().toStdString();
        } else {
            // Asks only that it is no error, since the row with --help and -h need not end in the
            // same outcome as a normal run.
            EXPECT_NE(r, OptionParser::Outcome::Error) << p.errorText().toStdString();
        }
    }
}

TEST(OptionParser, OpcaoDoProgramaAntesOuDepoisDoComando)
{
    struct Caso {
        std::initializer_list<const char *> palavras;
        // An empty text is not a refusal: the line is accepted and the program's own --pasta was
        // not given.
        const char *pasta;                             // nullptr: refused
        std::initializer_list<const char *> comando;   // the command and its words
    };
    const Caso casos[] = {
        {{"--pasta", "I", "gerar", "--quadro", "1"}, "I", {"gerar", "--quadro", "1"}},
        {{"gerar", "--pasta", "I", "--quadro", "1"}, "I", {"gerar", "--quadro", "1"}},
        {{"gerar", "--quadro", "1", "--pasta=I"}, "I", {"gerar", "--quadro", "1"}},
        {{"gerar", "-pasta", "I"}, "I", {"gerar"}},
        // After "--" every word is the command's.
        {{"gerar", "--", "--pasta", "I"}, "", {"gerar", "--", "--pasta", "I"}},
        // The command that keeps its own --pasta.
        {{"demo", "--pasta", "D"}, "", {"demo", "--pasta", "D"}},
        {{"--pasta", "I", "gerar", "--pasta", "J"}, nullptr, {}},
        {{"gerar", "--pasta"}, nullptr, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(palavras(c.palavras).join(QLatin1Char(' ')).toStdString());
        OptionParser p = programa();
        // The callback receives the command's name and answers which program options may follow
        // it. For demo the list is empty, so "demo --pasta D" keeps all its words.
        const OptionParser::Outcome r = p.parseCommandLine(palavras(c.palavras), [](const QString &comando) {
            return comando == QLatin1String("demo") ? QStringList() : QStringList {QStringLiteral("pasta")};
        });
        if (!c.pasta) {
            EXPECT_EQ(r, OptionParser::Outcome::Error);
            EXPECT_FALSE(p.errorText().isEmpty());
            // A refused line has no value or command words to compare.
            continue;
        }
        ASSERT_EQ(r, OptionParser::Outcome::Run) << p.errorText().toStdString();
        EXPECT_EQ(p.value(QStringLiteral("pasta")), QString::fromUtf8(c.pasta));
        // Order matters too: the words left must be in the order typed.
        EXPECT_EQ(p.positionalArguments(), palavras(c.comando));
    }
}
