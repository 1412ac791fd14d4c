#pragma once
// The options of one command of a command-line program, parsed by QCommandLineParser, with
// the help and the error texts in Portuguese (the parser's own are English until Qt's
// translations are loaded, and a headless run may have none).
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class OptionParser {
public:
    enum class Outcome { Run, Help, Error };
    struct ExitStatus {
        int code;
        QString meaning;
    };

    // `usage`: the command as typed ("velsaro gerar"); `description`: one line.
    OptionParser(QString usage, QString description, const QList<QCommandLineOption> &options);

    // Parses the words after the command (no program name). "-h", "--help" or "--ajuda"
    // asks for help.
    // With `allowPositional` false, a word that is no option is an error. An option given
    // twice (under any of its names) is an error too: neither the first nor the last may
    // silently win.
    Outcome parse(const QStringList &words, bool allowPositional = false);

    // For a program whose first word that is no option names a command, and whose words
    // after it belong to that command: the options named in `anywhere` are taken out of
    // the command's words as well (each with its value), so they may be given before or
    // after the command name and still count once. positionalArguments() then answers the
    // command and its words without them.
    // `anywhere` answers them for the command named.
    Outcome parseCommandLine(const QStringList &words, const std::function<QStringList(const QString &command)> &anywhere);

    // Whether `words` ask for help ("-h", "--help" or "--ajuda" before any "--").
    static bool asksForHelp(const QStringList &words);

    // Parses the words of a command that runs: answers nothing when it should run;
    // after printing the help (on standard output) 0, after printing why the words were
    // refused and the help (on standard error) 1, the process exit status.
    std::optional<int> parseOrExitStatus(const QStringList &words, bool allowPositional = false);

    // Why the words were refused, in Portuguese ("Opção desconhecida: --x").
    const QString &errorText() const { return m_error; }
    // The command's help: usage, description, every option with its value and text, and
    // the exit statuses when they were given.
    QString helpText() const;

    // The exit statuses the help lists, in this order.
    void setExitStatuses(const QList<ExitStatus> &statuses) { m_exitStatuses = statuses; }
    // 0 done, 1 refused input or failure: what every command answers; a command adds its own.
    static QList<ExitStatus> standardExitStatuses();
    // "Códigos de saída:" and one line per status.
    static QString exitStatusText(const QList<ExitStatus> &statuses);

    bool isSet(const QString &name) const { return m_parser.isSet(name); }
    QString value(const QString &name) const { return m_parser.value(name); }
    QStringList positionalArguments() const { return m_parser.positionalArguments(); }
    // The option names in the order they were given, as the parser reports them.
    QStringList optionNames() const { return m_parser.optionNames(); }

    QCommandLineParser &parser() { return m_parser; }

private:
    bool refuseRepeated();
    const QCommandLineOption *option(const QString &name) const;

    QString m_usage;
    QString m_description;
    QList<QCommandLineOption> m_options;
    QCommandLineParser m_parser;
    QString m_error;
    QList<ExitStatus> m_exitStatuses;
};
