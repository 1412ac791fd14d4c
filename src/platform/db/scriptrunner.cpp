/*
 * Cuts an SQL script into statements, sorts each one into a client-side command or text for the
 * server, and runs them in order on one attachment. The whole script is split before anything
 * runs, whereas classification happens statement by statement, so a refused command is met after
 * the statements ahead of it have taken effect. Two kinds of transaction are in play: one for data
 * changes, opened on demand and kept across statements, and a short one for each DDL statement. A
 * Firebird failure leaves as a ServerError that ends with the script line.
 */
#include "platform/db/scriptrunner.h"
#include "platform/db/firebirdclient.h"
#include "platform/db/firebirdstatus.h"
#include "platform/files/filedoor.h"

#include <QFile>
#include <QRegularExpression>

#include <memory>
#include <vector>

using namespace Firebird;

namespace {

// Text of a statement with leading blanks and comments removed, for classifying it.
QString headOf(const QString &text)
{
    int i = 0;
    const int n = text.size();
    for (;;) {
        // Blanks and comments may alternate, so the loop goes round until neither is found. The
        // newline that ends a "--" comment is consumed by this blank skip on the next round.
        while (i < n && text.at(i).isSpace())
            ++i;
        if (i + 1 < n && text.at(i) == QLatin1Char('-') && text.at(i + 1) == QLatin1Char('-')) {
            while (i < n && text.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (i + 1 < n && text.at(i) == QLatin1Char('/') && text.at(i + 1) == QLatin1Char('*')) {
            const int end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return text.mid(i);
}

// Upper-cased head with runs of blanks made single, for matching commands.
QString normalised(const QString &head)
{
    return head.simplified().toUpper();
}

// Whether the normalised text is the word, or begins with it and a blank.
bool startsWithWord(const QString &upper, const char *word)
{
    // Requiring the blank keeps longer words apart: "COMMIT WORK" matches COMMIT, "COMMITTED" does
    // not. The text must already be normalised, since a tab or a double blank would not match.
    const QString w = QLatin1String(word);
    return upper == w || upper.startsWith(w + QLatin1Char(' '));
}

} // namespace

// The attachment is held by reference, not owned, so it must outlive the runner.
ScriptRunner::ScriptRunner(FirebirdAttachment &attachment) : m_attachment(attachment) {}

QList<ScriptStatement> ScriptRunner::split(const QString &script)
{
    QList<ScriptStatement> result;
    QString terminator = QStringLiteral(";");
    const int n = script.size();
    int start = 0;    // start of the current statement's text
    int line = 1;     // current line
    int startLine = 1;

    enum class State { Normal, Single, Double, LineComment, BlockComment } state = State::Normal;

    const auto finish = [&](int end) {
        const QString raw = script.mid(start, end - start);
        const QString head = headOf(raw);
        // Empty statements, as between two terminators or after the last one, and texts made up of
        // comments alone are dropped here and never reach the server.
        if (head.trimmed().isEmpty())
            return;
        // The line on which the statement proper starts (after leading comments).
        const int offset = raw.size() - head.size();
        const int firstLine = startLine + int(raw.left(offset).count(QLatin1Char('\n')));
        const QString upper = normalised(head);
        static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                                QRegularExpression::CaseInsensitiveOption);
        // "SET TERM ^ ;" is cut at ";" and arrives as "SET TERM ^", which captures "^". From then
        // on a ";" inside a procedure body no longer ends the statement, until "SET TERM ; ^", cut
        // at "^", captures ";" again.
        const auto match = setTerm.match(head.trimmed());
        if (upper.startsWith(QLatin1String("SET TERM ")) && match.hasMatch()) {
            terminator = match.captured(1);
            return;
        }
        result.append({head.trimmed(), firstLine});
    };

    int i = 0;
    while (i < n) {
        const QChar c = script.at(i);
        switch (state) {
        case State::Normal:
            // Quotes and comment openers are tested before the terminator, and the other states
            // never test it, so a ";" inside a literal, a quoted name or a comment does not split
            // the statement.
            if (c == QLatin1Char('\'')) {
                state = State::Single;
            } else if (c == QLatin1Char('"')) {
                state = State::Double;
            } else if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
                state = State::LineComment;
                ++i;
            } else if (c == QLatin1Char('/') && i + 1 < n && script.at(i + 1) == QLatin1Char('*')) {
                state = State::BlockComment;
                ++i;
            } else if (script.mid(i, terminator.size()) == terminator) {
                finish(i);
                i += int(terminator.size());
                start = i;
                startLine = line;
                continue;
            }
            break;
        case State::Single:
            if (c == QLatin1Char('\''))
                state = State::Normal; // a doubled quote reopens at once
            break;
        case State::Double:
            if (c == QLatin1Char('"'))
                state = State::Normal;
            break;
        case State::LineComment:
            if (c == QLatin1Char('\n'))
                state = State::Normal;
            break;
        case State::BlockComment:
            if (c == QLatin1Char('*') && i + 1 < n && script.at(i + 1) == QLatin1Char('/')) {
                state = State::Normal;
                ++i;
            }
            break;
        }
        // Counted in every state, since literals and comments may span lines. The second
        // characters skipped above are "-", "*" or "/", so no newline is missed.
        if (script.at(i) == QLatin1Char('\n'))
            ++line;
        ++i;
    }
    // The last statement needs no terminator. An unclosed quote also ends up here, with all the
    // text after it as one statement.
    finish(n);
    return result;
}

// The file is held whole, first as bytes and then as UTF-16: 64 MiB of plain ASCII becomes 128 MiB
// of text.
void ScriptRunner::runFile(const QString &path)
{
    run(QString::fromUtf8(readUserFile(path, MaxScriptBytes, QStringLiteral("o script"))));
}

ScriptCommand ScriptRunner::classify(const QString &text)
{
    const QString upper = normalised(text);
    const auto is = [&upper](const char *word) { return startsWithWord(upper, word); };
    if (is("COMMIT"))
        return ScriptCommand::Commit;
    if (is("ROLLBACK"))
        return ScriptCommand::Rollback;
    if (is("EXIT"))
        return ScriptCommand::Exit;
    if (is("QUIT"))
        return ScriptCommand::Quit;
    // Must come before the general SET test below, which would otherwise silently ignore a request
    // for another dialect.
    if (is("SET SQL DIALECT"))
        return upper == QLatin1String("SET SQL DIALECT 3") ? ScriptCommand::Ignored : ScriptCommand::BadDialect;
    if (is("CREATE DATABASE") || is("CONNECT") || is("DROP DATABASE") || is("INPUT") || is("OUTPUT") || is("SHOW"))
        return ScriptCommand::Unsupported;
    if (is("SET") && !is("SET GENERATOR") && !is("SET STATISTICS"))
        return ScriptCommand::Ignored; // isql's own settings
    return ScriptCommand::Statement;
}

// A judgement from the leading word alone, needed because a transaction must be chosen before
// prepare, while the server's own statement type is known only after it.
bool ScriptRunner::isDdl(const QString &text)
{
    const QString upper = normalised(text);
    const auto is = [&upper](const char *word) { return startsWithWord(upper, word); };
    return is("CREATE") || is("ALTER") || is("DROP") || is("RECREATE") || is("COMMENT") || is("GRANT")
           || is("REVOKE") || is("DECLARE") || is("SET GENERATOR") || is("SET STATISTICS");
}

QString ScriptRunner::where(const ScriptStatement &s)
{
    QString excerpt = s.text.simplified();
    if (excerpt.size() > 200)
        excerpt = excerpt.left(200) + QStringLiteral("...");
    // The line number is filled in first, so a "%1" or "%2" inside the SQL excerpt is not taken
    // for a placeholder.
    return QStringLiteral("Script, linha %1: %2").arg(s.line).arg(excerpt);
}

void ScriptRunner::run(const QString &script)
{
    const QList<ScriptStatement> statements = split(script);
    std::unique_ptr<FirebirdTransaction> work; // the DML transaction, started on demand

    for (const ScriptStatement &s : statements) {
        switch (classify(s.text)) {
        case ScriptCommand::Commit:
            if (work)
                work->commit();
            // Dropping the finished transaction makes the next data statement start a new one.
            // COMMIT or ROLLBACK with no work pending does nothing.
            work.reset();
            continue;
        case ScriptCommand::Rollback:
            if (work)
                work->rollback();
            work.reset();
            continue;
        case ScriptCommand::Exit:
            if (work)
                work->commit();
            return;
        case ScriptCommand::Quit:
            return; // the transaction rolls back on destruction
        case ScriptCommand::Ignored:
            continue;
        case ScriptCommand::BadDialect:
            throw Error(QStringLiteral("Somente o dialeto SQL 3 é aceito.\n%1").arg(where(s)));
        case ScriptCommand::Unsupported:
            throw Error(QStringLiteral("Comando de isql não suportado pelo executor de scripts.\n%1").arg(where(s)));
        case ScriptCommand::Statement:
            break;
        }

        // DDL is prepared and run in a transaction of its own: prepared in the data
        // transaction it would hold metadata locks that its own commit then waits for.
        const bool looksLikeDdl = isDdl(s.text);
        if (!work && !looksLikeDdl)
            work = std::make_unique<FirebirdTransaction>(m_attachment);

        FirebirdStatus st;
        FirebirdRef<IStatement> statement;
        FirebirdRef<IMessageMetadata> out;
        std::unique_ptr<FirebirdTransaction> ddl;
        if (looksLikeDdl)
            ddl = std::make_unique<FirebirdTransaction>(m_attachment);
        const QByteArray text = s.text.toUtf8();
        try {
            statement = m_attachment.handle()->prepare(st.w(), ddl ? ddl->handle() : work->handle(), text.size(),
                                                       text.constData(), 3,
                                                       IStatement::PREPARE_PREFETCH_TYPE
                                                           | IStatement::PREPARE_PREFETCH_OUTPUT_PARAMETERS);
            // From here the server's type decides, not the leading word. A statement that looked
            // like DDL but is not runs in the data transaction, its own having served just for
            // prepare; one that turns out to be DDL gets its own transaction for execution.
            const unsigned type = statement->getType(st.w());
            if (type != isc_info_sql_stmt_ddl && !work)
                work = std::make_unique<FirebirdTransaction>(m_attachment);
            if (type == isc_info_sql_stmt_ddl) {
                if (!ddl)
                    ddl = std::make_unique<FirebirdTransaction>(m_attachment);
                statement->execute(st.w(), ddl->handle(), nullptr, nullptr, nullptr, nullptr);
            } else if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
                out = statement->getOutputMetadata(st.w());
                std::vector<unsigned char> buffer(out->getMessageLength(st.w()) + 8);
                FirebirdRef<IResultSet> cursor(statement->openCursor(st.w(), work->handle(), nullptr, nullptr, out.get(), 0));
                // Rows are dropped but still fetched to the end, so a selectable procedure does
                // all its work and errors raised while producing rows come out.
                while (cursor->fetchNext(st.w(), buffer.data()) == IStatus::RESULT_OK) {
                }
                cursor->close(st.w());
                // A successful close() already releases the interface, so the reference must let
                // go of it or it would be released twice. The same holds for free() on the
                // statement below.
                cursor.forget();
            } else {
                out = statement->getOutputMetadata(st.w());
                // Statements such as INSERT ... RETURNING give back one row, which needs a buffer
                // even though it is discarded. With a length of 0, null is passed for both
                // metadata and buffer.
                const unsigned length = out->getMessageLength(st.w());
                std::vector<unsigned char> buffer(length + 8);
                statement->execute(st.w(), work->handle(), nullptr, nullptr, length ? out.get() : nullptr,
                                   length ? buffer.data() : nullptr);
            }
            // Metadata and statement are let go before the DDL transaction commits, and the
            // counter moves last, so a statement that fails is not counted.
            out.reset();
            statement->free(st.w());
            statement.forget();
            if (ddl)
                ddl->commit();
            ++m_executed;
        } catch (const FbException &e) {
            out.reset();
            statement.reset();
            // Copy the text before the transactions go: their rollback reuses no status,
            // but keep the order obvious.
            const QString message = firebirdStatusText(e.getStatus());
            const long code = firebirdStatusCode(e.getStatus());
            const QList<long> codes = firebirdStatusCodes(e.getStatus());
            ddl.reset();
            // Discards the data changes made since the last COMMIT, not just those of the failing
            // statement.
            work.reset();
            throw ServerError(message + QLatin1Char('\n') + where(s), code, 0, codes);
        }
    }
    if (work)
        work->commit();
}
