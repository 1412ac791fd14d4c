/*
 * Turns audit calls into statements for the database session: context values go out through
 * SET_CONTEXTO and free texts through ADDLOG. Calls chain, because the log methods return the same
 * object, and they share one connection that the object does not open or close itself. Opening is
 * left to CriaLogDB, which sends the session context only when it had to open the connection. Text
 * is brought to WIN1252 before it is quoted into a context statement or bound as a parameter of
 * ADDLOG.
 */
#include "audit/LogDB.h"

#include "audit/AmbienteAuditoria.h"
#include "audit/MaquinaLocal.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
const QString kSemConexao = QStringLiteral("Obrigado informar a conexão!!!");

// A statement as the server takes it: the script terminator the texts carry is dropped.
QString semTerminador(QString sql)
{
    sql = sql.trimmed();
    // Several terminators at the end go as well: "X;;" becomes "X".
    while (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    return sql;
}
} // namespace

QString TextoQueOLogGuarda(const QString &texto)
{
    // The characters WIN1252 puts in 0x80..0x9F; the rest of the code page is Latin-1.
    static const char16_t kWin1252[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                                        0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
    // The code page check: ASCII and 0xA0..0xFF pass by range, and what is left passes only
    // through the table. The euro sign (0x20AC) fits, while the control 0x85 does not.
    auto cabe = [](char32_t c) {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            return true;
        for (char16_t w : kWin1252)
            if (c == w)
                return true;
        return false;
    };
    QString t;
    t.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        char32_t codigo = c.unicode();
        // A surrogate pair is read as one character and the index moves past its second half, so
        // an emoji gives one "?" and not two. A lone surrogate keeps its own code, which does not
        // fit, and becomes "?" too.
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
            codigo = QChar::surrogateToUcs4(c, texto.at(++i));
        // A character that fits lies below 0x10000, so the single unit in c is the whole of it.
        if (cabe(codigo))
            t += c;
        else
            t += QLatin1Char('?');
    }
    return t;
}

QString NomeAcaoLogDB(TAcaoLogDB acao)
{
    // Indexed by the enum's number: the names must stay in the order of TAcaoLogDB, and a new
    // action needs its name at the same position.
    static const char *const nomes[] = {"INCLUIU", "ALTEROU",  "EXCLUIU",  "EXECUTOU", "ENTROU",   "SAIU",  "SQL",
                                        "ERRO",    "MSG",      "BACKUP",   "IMPLANTA", "REIMPL",   "ACESSO", "TERMO",
                                        "AUTORIZA", "LAYOUT",  "INCORPDE", "DESINCDE", "DESINCLE", "TABDEF"};
    return QString::fromLatin1(nomes[int(acao)]);
}

ILogDBPtr CriaLogDB(DbConnection *conexao)
{
    if (!conexao)
        throw Error(kSemConexao);
    // The constructor is private and open to this function as a friend, so std::make_shared could
    // not reach it.
    auto log = std::shared_ptr<TLogDB>(new TLogDB(TLogDB::Conexao{}, conexao));
    // A connection that is already open gets no context here; whoever needs it sent again calls
    // iniciaLog, as the audit module does.
    if (!conexao->isConnected()) {
        conexao->open();
        log->iniciaLog();
    }
    return log;
}

TLogDB::TLogDB()
{
    throw Error(QStringLiteral("Não use o constructor da classe diretamente, recupere a instância ativa com %1.GetInstance")
                    .arg(QStringLiteral("TLogDB")));
}

TLogDB::TLogDB(Conexao, DbConnection *conexao) : FConexaoFD(conexao)
{
    if (!conexao)
        throw Error(kSemConexao);
}

QString TLogDB::QuotedStr(const QString &texto)
{
    QString t = texto;
    // Doubling the quote keeps it inside the literal: D'AVILA becomes 'D''AVILA'.
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString TLogDB::sessaoWeb(const QString &caminho, const QString &nome)
{
    const QString n = QLatin1Char(' ') + nome.toUpper();
    const QString c = QLatin1Char(' ') + caminho;
    // The extension may stand anywhere in the name, so "x.so.1" counts as a library. In the path a
    // double backslash counts anywhere, but "//" only at the start.
    const bool biblioteca = n.contains(QLatin1String(".DLL")) || n.contains(QLatin1String(".SO"));
    const bool rede = c.contains(QLatin1String("\\\\")) || caminho.startsWith(QLatin1String("//"));
    return biblioteca || rede ? QStringLiteral("S") : QStringLiteral("N");
}

void TLogDB::executaDireto(const QString &sql)
{
    FConexaoFD->executeDirect(semTerminador(sql));
}

void TLogDB::executaComParametros(const QString &sql, const QStringList &nomes, const QVariantList &valores)
{
    // Names and values are paired by position, so the lists are compared before a query is made.
    if (nomes.size() != valores.size())
        throw Error(QStringLiteral("Quantidade de parametros e valores diferente."));
    DbQuery q(FConexaoFD);
    q.setSql(semTerminador(sql));
    for (int i = 0; i < nomes.size(); ++i) {
        // The parameter's type follows its value.
        QVariant v = valores.at(i);
        // Integers widen to 64 bits and floats to double, and strings are fitted to the code page.
        // Other types, an invalid value among them, are bound as they come.
        switch (v.typeId()) {
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            v = QVariant(v.toLongLong());
            break;
        case QMetaType::Float:
        case QMetaType::Double:
            v = QVariant(v.toDouble());
            break;
        case QMetaType::QString:
            v = QVariant(TextoQueOLogGuarda(v.toString()));
            break;
        default:
            break;
        }
        q.setParam(nomes.at(i), v);
    }
    q.execSql();
}

void TLogDB::defineContexto(const QString &variavel, const QString &valor)
{
    // The value is fitted to the code page first and quoted last. The variable's name goes in
    // unquoted, so it has to be a plain constant, as in the calls below.
    executaDireto(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('") + variavel + QStringLiteral("', ") + QuotedStr(TextoQueOLogGuarda(valor))
                  + QStringLiteral(");"));
}

ILogDB &TLogDB::iniciaLog()
{
    // The values are gathered before the first one is sent, so an exception while reading them
    // leaves the session's context as it was. An answer that is not installed counts as empty,
    // except the connection type, which falls back to "TERMINAL".
    const AmbienteAuditoria &amb = ambienteAuditoria();
    const QString caminho = QCoreApplication::applicationFilePath().trimmed();
    const QString nome = QFileInfo(caminho).fileName().trimmed();
    const QString web = sessaoWeb(caminho, nome);
    const QString versao = amb.versaoPrograma ? amb.versaoPrograma().trimmed() : QString();
    const QString computador = MaquinaLocal::textoComputador();
    const QString tipo = amb.tipoConexao ? amb.tipoConexao().trimmed() : QStringLiteral("TERMINAL");
    const QString usuarioSO = MaquinaLocal::usuarioSistema().trimmed();
    QString fb;
    if (amb.versaoServidor) {
        // The server is asked with the location, user and password of this same connection.
        const ConnectionParams &p = FConexaoFD->params();
        fb = amb.versaoServidor(p.database.trimmed(), p.user, p.password).trimmed();
    }

    defineContexto(QStringLiteral("SESSION_WEB"), web);
    defineContexto(QStringLiteral("SESSION_PROCESSO_CAM"), caminho);
    defineContexto(QStringLiteral("SESSION_PROCESSO_NOME"), nome);
    defineContexto(QStringLiteral("SESSION_PROCESSO_VRS"), versao);
    defineContexto(QStringLiteral("SESSION_COMPUTADOR"), computador);
    defineContexto(QStringLiteral("SESSION_TIPOCNX"), tipo);
    defineContexto(QStringLiteral("SESSION_USER_SO"), usuarioSO);
    defineContexto(QStringLiteral("SESSION_CONECTADO_FB"), fb);
    return *this;
}

ILogDB &TLogDB::logLigado()
{
    executaDireto(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('SESSION_LOG', 'S');"));
    return *this;
}

ILogDB &TLogDB::logDesligado()
{
    executaDireto(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('SESSION_LOG', 'N');"));
    return *this;
}

ILogDB &TLogDB::logNomeUsuarioTAVU(const QString &ANomeUsuarioTAVU)
{
    defineContexto(QStringLiteral("SESSION_USER"), ANomeUsuarioTAVU.trimmed());
    return *this;
}

ILogDB &TLogDB::logCpfUsuarioTAVU(const QString &ACpfUsuarioTAVU)
{
    defineContexto(QStringLiteral("SESSION_CPF"), ACpfUsuarioTAVU.trimmed());
    return *this;
}

ILogDB &TLogDB::addTabelaIgnoraLog(const QString &ATabelaIgnoraLog)
{
    // The list grows in this object and is sent whole each time: after "A", adding "B" sends
    // 'A;B'. Another object from CriaLogDB starts with an empty list and does not know these
    // names.
    if (!F_SESSION_EXCEPT_TABLES.trimmed().isEmpty())
        F_SESSION_EXCEPT_TABLES = F_SESSION_EXCEPT_TABLES.trimmed() + QLatin1Char(';');
    F_SESSION_EXCEPT_TABLES += ATabelaIgnoraLog.trimmed();
    defineContexto(QStringLiteral("SESSION_EXCEPT_TABLES"), F_SESSION_EXCEPT_TABLES.trimmed());
    return *this;
}

ILogDB &TLogDB::addTextoLog(const QString &ATexto, int ADB)
{
    // A blank text sends nothing and is not an error; the overloads below keep the same rule.
    if (ATexto.trimmed().isEmpty())
        return *this;
    // The text is bound as a parameter, so quotes in it need no doubling. The number is written
    // straight into the statement, and the table is NULL.
    executaComParametros(QStringLiteral("EXECUTE PROCEDURE ADDLOG(:TEXTOLOG, 'MSG', NULL, ") + QString::number(ADB)
                             + QStringLiteral(");"),
                         {QStringLiteral("TEXTOLOG")}, {ATexto.trimmed()});
    return *this;
}

ILogDB &TLogDB::addTextoLog(const QString &ATexto, TAcaoLogDB AAcao, int ADB)
{
    if (ATexto.trimmed().isEmpty())
        return *this;
    // The action comes from the fixed table of names, so it can be written as a literal.
    executaComParametros(QStringLiteral("EXECUTE PROCEDURE ADDLOG(:TEXTOLOG, ")
                             + QuotedStr(NomeAcaoLogDB(AAcao).toUpper().trimmed()) + QStringLiteral(", NULL, ")
                             + QString::number(ADB) + QStringLiteral(");"),
                         {QStringLiteral("TEXTOLOG")}, {ATexto.trimmed()});
    return *this;
}

ILogDB &TLogDB::addTextoLog(const QString &ATexto, TAcaoLogDB AAcao, const QString &ATabela, int ADB)
{
    if (ATexto.trimmed().isEmpty())
        return *this;
    // A blank table becomes the keyword NULL, not an empty string; "senha" becomes 'SENHA'.
    const QString tabela = ATabela.trimmed().isEmpty() ? QStringLiteral("NULL") : QuotedStr(ATabela.trimmed().toUpper());
    executaComParametros(QStringLiteral("EXECUTE PROCEDURE ADDLOG(:TEXTOLOG, ")
                             + QuotedStr(NomeAcaoLogDB(AAcao).toUpper().trimmed()) + QStringLiteral(", ") + tabela
                             + QStringLiteral(", ") + QString::number(ADB) + QStringLiteral(");"),
                         {QStringLiteral("TEXTOLOG")}, {ATexto.trimmed()});
    return *this;
}
