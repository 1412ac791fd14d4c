#include "platform/cli/optionparser.h"

#include <QTextStream>

namespace {
QString spelled(const QString &name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// "Missing value after '--x'." names the option between quotes.
QString quotedName(const QString &englishError)
{
    // "Missing value after '--x'." gives "--x", dashes included, so the caller must not pass it
    // through spelled(). Without a pair of quotes the answer is empty and the caller falls back to
    // Qt's whole text.
    const int open = englishError.indexOf(QLatin1Char('\''));
    const int close = englishError.lastIndexOf(QLatin1Char('\''));
    return open >= 0 && close > open ? englishError.mid(open + 1, close - open - 1) : QString();
}
} // namespace

OptionParser::OptionParser(QString usage, QString description, const QList<QCommandLineOption> &options)
    : m_usage(std::move(usage)), m_description(std::move(description)), m_options(options)
{
    // A word such as "-abc" is read as the one option "abc", not as -a -b -c.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    m_parser.addOptions(m_options);
    // Added to the parser only, not to m_options, so helpText() has to write this row itself.
    m_parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("ajuda")}, QStringLiteral("Mostra esta ajuda.")));
}

OptionParser::Outcome OptionParser::parse(const QStringList &words, bool allowPositional)
{
    m_error.clear();
    // The parser expects the program's name first.
    if (!m_parser.parse(QStringList {m_usage} + words)) {
        if (!m_parser.unknownOptionNames().isEmpty())
            m_error = QStringLiteral("Opção desconhecida: %1").arg(spelled(m_parser.unknownOptionNames().constFirst()));
        else if (const QString name = quotedName(m_parser.errorText()); !name.isEmpty())
            m_error = QStringLiteral("Falta o valor da opção %1").arg(name);
        else
            m_error = QStringLiteral("Opções inválidas: %1").arg(m_parser.errorText());
        return Outcome::Error;
    }
    if (refuseRepeated())
        return Outcome::Error;
    if (m_parser.isSet(QStringLiteral("help")))
        return Outcome::Help;
    if (!allowPositional && !m_parser.positionalArguments().isEmpty()) {
        m_error = QStringLiteral("Argumento inesperado: \"%1\"").arg(m_parser.positionalArguments().constFirst());
        return Outcome::Error;
    }
    return Outcome::Run;
}

const QCommandLineOption *OptionParser::option(const QString &name) const
{
    for (const QCommandLineOption &o : m_options)
        if (o.names().contains(name))
            return &o;
    return nullptr;
}

bool OptionParser::refuseRepeated()
{
    QStringList seen;
    for (const QString &name : m_parser.optionNames()) {
        const QCommandLineOption *o = option(name);
        // Asking for help twice still asks for help.
        if (!o)
            continue;
        const QString canonical = o->names().constFirst();
        if (seen.contains(canonical)) {
            m_error = QStringLiteral("Opção repetida: %1 (informe-a uma vez só)").arg(spelled(name));
            return true;
        }
        seen << canonical;
    }
    return false;
}

bool OptionParser::asksForHelp(const QStringList &words)
{
    for (const QString &word : words) {
        if (word == QLatin1String("--"))
            break;
        const QString name = word.startsWith(QLatin1String("--")) ? word.mid(2) : word.startsWith(QLatin1Char('-')) ? word.mid(1) : QString();
        if (name == QLatin1String("h") || name == QLatin1String("help") || name == QLatin1String("ajuda"))
            return true;
    }
    return false;
}

OptionParser::Outcome OptionParser::parseCommandLine(const QStringList &words, const std::function<QStringList(const QString &command)> &anywhereFor)
{
    m_parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // First pass: where the command starts (everything from there on is positional).
    const Outcome first = parse(words, true);
    if (first == Outcome::Error || m_parser.positionalArguments().isEmpty())
        return first;
    const qsizetype start = words.size() - m_parser.positionalArguments().size();
    const QStringList anywhere = anywhereFor(words.at(start));
    QStringList taken;
    QStringList command {words.at(start)};
    for (qsizetype i = start + 1; i < words.size(); ++i) {
        const QString &word = words.at(i);
        if (word == QLatin1String("--")) {
            command << words.mid(i);
            break;
        }
        QString name = word.startsWith(QLatin1String("--")) ? word.mid(2) : word.startsWith(QLatin1Char('-')) ? word.mid(1) : QString();
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        if (equals >= 0)
            name.truncate(equals);
        const QCommandLineOption *o = name.isEmpty() || !anywhere.contains(name) ? nullptr : option(name);
        if (!o) {
            command << word;
            continue;
        }
        taken << word;
        if (equals < 0 && !o->valueName().isEmpty()) {
            if (i + 1 == words.size()) {
                m_error = QStringLiteral("Falta o valor da opção %1").arg(word);
                return Outcome::Error;
            }
            taken << words.at(++i);
        }
    }
    // Second pass: the options taken from the command's words count with the others.
    return parse(taken + words.mid(0, start) + command, true);
}

std::optional<int> OptionParser::parseOrExitStatus(const QStringList &words, bool allowPositional)
{
    switch (parse(words, allowPositional)) {
    case Outcome::Help:
        QTextStream(stdout) << helpText();
        return 0;
    case Outcome::Error:
        QTextStream(stderr) << m_error << "\n\n" << helpText();
        return 1;
    case Outcome::Run:
        break;
    }
    return std::nullopt;
}

QString OptionParser::helpText() const
{
    QStringList left;
    for (const QCommandLineOption &option : m_options) {
        QStringList names;
        for (const QString &name : option.names())
            names << spelled(name);
        QString text = names.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty())
            text += QLatin1Char(' ') + option.valueName();
        left << text;
    }
    left << QStringLiteral("-h, --help, --ajuda");
    qsizetype width = 0;
    for (const QString &l : left)
        width = qMax(width, l.size());

    QString help = QStringLiteral("Uso: %1%2\n").arg(m_usage, m_options.isEmpty() ? QString() : QStringLiteral(" [opções]"));
    if (!m_description.isEmpty())
        help += m_description + QLatin1Char('\n');
    help += QStringLiteral("\nOpções:\n");
    for (int i = 0; i < left.size(); ++i) {
        const QString description = i < m_options.size() ? m_options.at(i).description() : QStringLiteral("Mostra esta ajuda.");
        help += QStringLiteral("  ") + left.at(i).leftJustified(width) + QStringLiteral("  ") + description + QLatin1Char('\n');
    }
    if (!m_exitStatuses.isEmpty())
        help += QLatin1Char('\n') + exitStatusText(m_exitStatuses);
    return help;
}

QList<OptionParser::ExitStatus> OptionParser::standardExitStatuses()
{
    return {{0, QStringLiteral("concluído")},
            {1, QStringLiteral("entrada inválida ou falha (uma linha na saída de erro diz por quê)")}};
}

QString OptionParser::exitStatusText(const QList<ExitStatus> &statuses)
{
    QString text = QStringLiteral("Códigos de saída:\n");
    for (const ExitStatus &s : statuses)
        text += QStringLiteral("  %1  %2\n").arg(s.code).arg(s.meaning);
    return text;
}
