#pragma once
// Runs isql-style scripts (the files in db/) on a database through the Firebird client
// API, so that the program and the tests need no isql binary.
//
// What the runner understands, as isql does:
// - "--" line comments and "/* */" block comments; quoted texts ('...' and "...");
// - statements ending with the current terminator, ";" at first;
//   "SET TERM ^ ;" makes "^" the terminator, "SET TERM ; ^" restores ";";
// - DDL (CREATE, ALTER, DROP, ...) is committed at once, each statement on its own
//   (isql's AUTODDL); other statements run in one transaction that "COMMIT" commits,
//   "ROLLBACK" undoes, and the end of the script commits;
// - "SET SQL DIALECT 3" (other dialects are refused), "EXIT" (commit and stop), "QUIT"
//   (roll back and stop); isql's display settings (SET NAMES, SET AUTODDL, SET ECHO,
//   SET LIST, SET BAIL, ...) are accepted and ignored; a SELECT is run and its rows
//   are dropped.
// CREATE DATABASE, CONNECT and INPUT are not supported: the runner works on the
// attachment it is given.
#include <QList>
#include <QString>

class FirebirdAttachment;

struct ScriptStatement {
    QString text;  // the statement without its terminator (comments in front kept out)
    int line = 0;  // line of the script on which it starts (from 1)
};

// What a statement of a script is to a runner.
enum class ScriptCommand {
    Statement,    // sent to the server
    Commit,       // COMMIT [WORK]
    Rollback,     // ROLLBACK [WORK]
    Exit,         // commit and stop
    Quit,         // roll back and stop
    Ignored,      // isql's display settings (SET NAMES, SET LIST ...), SET SQL DIALECT 3
    BadDialect,   // SET SQL DIALECT other than 3
    Unsupported,  // CREATE DATABASE, CONNECT, INPUT ...
};

class ScriptRunner {
public:
    explicit ScriptRunner(FirebirdAttachment &attachment);

    // How a runner treats one statement of split().
    static ScriptCommand classify(const QString &text);
    // Whether a statement is DDL (committed at once by isql's AUTODDL).
    static bool isDdl(const QString &text);
    // "Script, linha N: <the statement, shortened>", for error messages.
    static QString where(const ScriptStatement &statement);

    // Splits a script into its statements and commands; SET TERM is applied here and
    // does not appear in the result.
    static QList<ScriptStatement> split(const QString &script);

    // Runs the script. A failing statement raises ServerError whose message is the
    // server's text followed by the script line ("Script, linha N: ..."); what DDL ran
    // before stays, uncommitted DML of the failing run is rolled back.
    void run(const QString &script);
    // Reads the file (UTF-8) and runs it. A file that cannot be read raises Error; so
    // does anything but a regular file of at most MaxScriptBytes (platform/files).
    void runFile(const QString &path);
    // The largest script read from a file.
    static constexpr qint64 MaxScriptBytes = qint64(64) * 1024 * 1024;

    // Statements sent to the database by the runs so far (commands excluded).
    int statementsExecuted() const { return m_executed; }

private:
    FirebirdAttachment &m_attachment;
    int m_executed = 0;
};
