/*
 * Records logins, executed SQL, messages and record changes in the audit trail by one of two
 * routes. If the connected database has the trigger TLOG_CADCLI, the session context is sent and
 * the text goes through CriaLogDB; otherwise a row is inserted into LOG_DB. The logging methods
 * prepare a text for each route and meet in registraCom, which picks the route and honours
 * FIgnoraLog. The connection has to be set with setConexaoProjeto before a row can be written. Two
 * answers are kept between calls: whether the database location has the trigger, and the CPF of
 * the last user looked up.
 */
#include "audit/uDm_Log.h"

#include "audit/AmbienteAuditoria.h"
#include "audit/MaquinaLocal.h"
#include "data/TFDQuery.h"
#include "platform/dataset/memdataset.h"
#include "platform/db/connection.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QTime>

namespace {
const QString CRLF = QStringLiteral("\r\n");

// Starts from the table's PRIMARY KEY constraint and gives one row per key column, with its type
// and length. A table without that constraint gives no rows.
const char *const kSqlPK =
    "SELECT C.RDB$RELATION_NAME AS TABELA, I.RDB$FIELD_NAME AS CAMPO,\r\n       I.RDB$FIELD_POSITION AS POSICAO, "
    "F.RDB$FIELD_TYPE AS TIPO,\r\n       T.RDB$TYPE_NAME AS TIPO_NOME, F.RDB$FIELD_LENGTH AS TAMANHO\r\nFROM "
    "RDB$INDEX_SEGMENTS I\r\nINNER JOIN RDB$RELATION_CONSTRAINTS C ON C.RDB$INDEX_NAME=I.RDB$INDEX_NAME AND\r\n"
    "           C.RDB$RELATION_NAME= :TABELA AND C.RDB$CONSTRAINT_TYPE='PRIMARY KEY'\r\nLEFT JOIN "
    "RDB$RELATION_FIELDS R ON R.RDB$RELATION_NAME=C.RDB$RELATION_NAME AND\r\n           "
    "R.RDB$FIELD_NAME=I.RDB$FIELD_NAME\r\nLEFT JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME=R.RDB$FIELD_SOURCE\r\nLEFT "
    "JOIN RDB$TYPES T ON T.RDB$TYPE=F.RDB$FIELD_TYPE AND T.RDB$FIELD_NAME='RDB$FIELD_TYPE'";

// The same columns for UNIQUE constraints whose names start with IXU and have at least one more
// character. The order by index and position keeps the columns of each constraint together when a
// table has several.
const char *const kSqlUnqIXU =
    "SELECT C.RDB$RELATION_NAME AS TABELA, I.RDB$FIELD_NAME AS CAMPO,\r\n       I.RDB$FIELD_POSITION AS POSICAO, "
    "F.RDB$FIELD_TYPE AS TIPO,\r\n       T.RDB$TYPE_NAME AS TIPO_NOME, F.RDB$FIELD_LENGTH AS TAMANHO\r\nFROM "
    "RDB$INDEX_SEGMENTS I\r\nINNER JOIN RDB$RELATION_CONSTRAINTS C ON C.RDB$INDEX_NAME=I.RDB$INDEX_NAME AND\r\n"
    "           C.RDB$RELATION_NAME = :TABELA AND C.RDB$CONSTRAINT_TYPE = 'UNIQUE' AND C.RDB$CONSTRAINT_NAME LIKE "
    "'IXU_%'\r\nLEFT JOIN RDB$RELATION_FIELDS R ON R.RDB$RELATION_NAME=C.RDB$RELATION_NAME AND\r\n           "
    "R.RDB$FIELD_NAME=I.RDB$FIELD_NAME\r\nLEFT JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME=R.RDB$FIELD_SOURCE\r\nLEFT "
    "JOIN RDB$TYPES T ON T.RDB$TYPE=F.RDB$FIELD_TYPE AND T.RDB$FIELD_NAME = 'RDB$FIELD_TYPE'\r\nORDER BY "
    "I.RDB$INDEX_NAME, I.RDB$FIELD_POSITION";

// Used for the literals at the end of the LOG_DB insert, where a path may contain a quote.
QString quoted(const QString &texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// "." and "-" removed, trimmed.
QString semPontuacao(const QString &cpf)
{
    // Used to tell whether a CPF holds anything: "111.222.333-44" becomes "11122233344", while an
    // unfilled mask of dots, dash and blanks becomes empty.
    QString t = cpf;
    t.remove(QLatin1Char('.'));
    t.remove(QLatin1Char('-'));
    return t.trimmed();
}

// Lines joined with CR LF, each ending with one.
QString juntaLinhas(const QStringList &linhas)
{
    // An empty entry therefore gives a blank line: "A" and "" become "A", CR LF, CR LF.
    QString texto;
    for (const QString &l : linhas)
        texto += l + CRLF;
    return texto;
}

const CampoAlteracao *campoDe(const RegistroAlteracao &registro, const QString &nome)
{
    // Field names are compared without case, since the catalogue's spelling may differ from the
    // data set's. The pointer refers into registro and lasts only as long as it; null means that
    // the record has no such field.
    for (const CampoAlteracao &c : registro)
        if (c.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

bool vazioComoTexto(const QVariant &v)
{
    // Null, invalid and empty text count alike as blank.
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

QString usuarioContexto()
{
    // Without an installed user context the name is empty.
    const AmbienteAuditoria &amb = ambienteAuditoria();
    return amb.usuario ? amb.usuario() : QString();
}
} // namespace

// ---------------------------------------------------------------- actions and values

QString PalavraAcao(TAcao acao)
{
    // Indexed by the number of the action, so the words must keep the order of TAcao. It is not
    // the order of TAcaoLogDB: position 9 is LAYOUT here and BACKUP there.
    static const char *const palavras[] = {"INCLUIU", "ALTEROU", "EXCLUIU",  "EXECUTOU", "ENTROU", "SAIU",   "SQL",
                                           "ERRO",    "MSG",     "LAYOUT",   "IMPLANTA", "TERMO",  "AUTORIZA", "BACKUP"};
    return QString::fromLatin1(palavras[int(acao)]);
}

TAcaoLogDB AcaoLogDB(TAcao acao)
{
    // Translated case by case because the two enums number their actions differently; a cast would
    // give the wrong action. A value outside the list falls to MSG.
    switch (acao) {
    case TAcao::acIncluiu: return TAcaoLogDB::INCLUIU;
    case TAcao::acAlterou: return TAcaoLogDB::ALTEROU;
    case TAcao::acExcluiu: return TAcaoLogDB::EXCLUIU;
    case TAcao::acExecutou: return TAcaoLogDB::EXECUTOU;
    case TAcao::acEntrou: return TAcaoLogDB::ENTROU;
    case TAcao::acSaiu: return TAcaoLogDB::SAIU;
    case TAcao::acSQL: return TAcaoLogDB::SQL;
    case TAcao::acErro: return TAcaoLogDB::ERRO;
    case TAcao::acMsg: return TAcaoLogDB::MSG;
    case TAcao::acLayout: return TAcaoLogDB::LAYOUT;
    case TAcao::acImplanta: return TAcaoLogDB::IMPLANTA;
    case TAcao::acTermo: return TAcaoLogDB::TERMO;
    case TAcao::acAutoriza: return TAcaoLogDB::AUTORIZA;
    case TAcao::acBackup: return TAcaoLogDB::BACKUP;
    }
    return TAcaoLogDB::MSG;
}

TUpdateKind TipoDaAlteracao(const MemChange &alteracao)
{
    switch (alteracao.kind) {
    case ChangeKind::Insert: return TUpdateKind::ukInsert;
    case ChangeKind::Modify: return TUpdateKind::ukModify;
    case ChangeKind::Delete: return TUpdateKind::ukDelete;
    }
    // A kind outside the three becomes ukOutro, which Log records as EXECUTOU with an empty change
    // text.
    return TUpdateKind::ukOutro;
}

RegistroAlteracao RegistroDaAlteracao(const MemDataSet &dataSet, const MemChange &alteracao)
{
    // One entry per field of the data set, in its order. Which of old and new are marked as
    // assigned decides later what the change text shows.
    RegistroAlteracao registro;
    const MemRow &linha = *alteracao.row;
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        const MemField *f = dataSet.field(i);
        CampoAlteracao c;
        c.nome = f->name();
        c.tipo = f->type();
        // A row may hold fewer values than the data set has fields; a missing one is read as an
        // invalid value instead of past the end.
        const QVariant atual = i < linha.values.size() ? linha.values.at(i) : QVariant();
        const QVariant original = i < linha.original.size() ? linha.original.at(i) : QVariant();
        switch (alteracao.kind) {
        case ChangeKind::Insert:
            c.novo = atual;
            // Fields left null on insertion are not assigned, so the text leaves them out.
            c.novoAtribuido = atual.isValid() && !atual.isNull();
            break;
        case ChangeKind::Modify:
            c.antigo = original;
            c.antigoAtribuido = true;
            c.novo = atual;
            // Only a changed field counts as assigned. The null flags are compared as well,
            // because a null text and an empty one are equal as values.
            c.novoAtribuido = atual != original || atual.isNull() != original.isNull();
            break;
        case ChangeKind::Delete:
            // A deleted row that kept no original values gives its current ones as the old ones.
            c.antigo = linha.original.isEmpty() ? atual : original;
            c.antigoAtribuido = true;
            break;
        }
        registro.append(c);
    }
    return registro;
}

QString TextoValorLog(const QVariant &valor, bool atribuido, FieldType tipo)
{
    // Unassigned and blank values share one wording, and this test comes first so that the
    // conversions below do not turn a null into 0 or False.
    if (!atribuido || vazioComoTexto(valor))
        return QStringLiteral("Em branco");
    switch (tipo) {
    case FieldType::Integer:
    case FieldType::LargeInt:
        return QString::number(valor.toLongLong());
    case FieldType::Boolean:
        return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Float: {
        // "0.00###": two decimals at least, five at most, "." as the separator.
        QString t = QString::number(valor.toDouble(), 'f', 5);
        // Zeros are dropped while more than two decimals remain: 12.5 goes from "12.50000" to
        // "12.50", 3 ends as "3.00", and 1.23456 stays whole.
        while (t.endsWith(QLatin1Char('0')) && t.indexOf(QLatin1Char('.')) < t.size() - 3)
            t.chop(1);
        return t;
    }
    case FieldType::Date:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::Time:
        return valor.toTime().toString(QStringLiteral("HH:mm:ss"));
    case FieldType::DateTime:
        return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    default:
        return valor.toString();
    }
}

// ---------------------------------------------------------------- the module

QString TdmNewLog::RegistraOperacao(TAcao acao, const QString &texto)
{
    return RegistraOperacao(acao, texto, QString());
}

QString TdmNewLog::RegistraOperacao(TAcao acao, const QString &texto, const QString &usuario)
{
    // Exceptions become the returned message, so a caller can go on when the audit fails. An empty
    // answer means that nothing was thrown, which includes a record skipped by FIgnoraLog. A blank
    // user is replaced by the one of the user context.
    try {
        Log_SQL(usuario.trimmed().isEmpty() ? usuarioContexto() : usuario, texto, acao);
        return QString();
    } catch (const Error &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

TdmNewLog::TdmNewLog(QObject *parent)
    : QObject(parent),
      qrPK(std::make_unique<TFDQuery>()),
      qrUnqIXU(std::make_unique<TFDQuery>()),
      sqlLog(std::make_unique<TFDQuery>()),
      sqlAux(std::make_unique<TFDQuery>())
{
    // The two catalogue queries keep these texts for the module's life; only the table parameter
    // changes from one use to the next.
    qrPK->setSql(QString::fromLatin1(kSqlPK));
    qrUnqIXU->setSql(QString::fromLatin1(kSqlUnqIXU));
    DataModuleCreate();
}

TdmNewLog::~TdmNewLog() = default;

void TdmNewLog::DataModuleCreate()
{
    // The insert can be prepared before there is a connection, since this step only builds text
    // and parameters.
    setIgnoraLog(false);
    logEstruturaDB();
}

void TdmNewLog::setConexaoProjeto(DbConnection *conexao)
{
    FCnxProjeto = conexao;
    for (TFDQuery *q : {qrPK.get(), qrUnqIXU.get(), sqlLog.get(), sqlAux.get()}) {
        // The SQL is read before the connection changes and set again afterwards, so each query
        // keeps its statement on the new connection.
        const QString sql = q->sql();
        q->setConnection(conexao);
        q->setSql(sql);
    }
}

QString TdmNewLog::GetEnvVarValue(const QString &VarName) const
{
    // A variable that is not set gives an empty text.
    return qEnvironmentVariable(VarName.toLocal8Bit().constData());
}

bool TdmNewLog::multiEntidade() const
{
    const AmbienteAuditoria &amb = ambienteAuditoria();
    // estruturaDB is asked only once the entity record is known to exist; with either answer not
    // installed, the database counts as single-entity.
    if (!amb.entidadeExiste || !amb.entidadeExiste() || !amb.estruturaDB)
        return false;
    return amb.estruturaDB();
}

QString TdmNewLog::filtroEntidade() const
{
    const AmbienteAuditoria &amb = ambienteAuditoria();
    if (!multiEntidade() || !amb.filtraDB)
        return QString();
    // The fragment is placed between a WHERE condition and ORDER BY, hence "AND" and the blank at
    // the end.
    return amb.filtraDB(QString(), QStringLiteral("AND")) + QLatin1Char(' ');
}

QString TdmNewLog::textoSqlLog() const
{
    return sqlLog->sql();
}

void TdmNewLog::logEstruturaDB()
{
    // Builds the insert afresh, because the entity's structure and number may have changed since
    // the last row. registraCom calls it before filling in each row.
    sqlLog->close();
    const bool multi = multiEntidade();
    const QString caminho = QCoreApplication::applicationFilePath().trimmed();
    const QString nome = QFileInfo(caminho).fileName().trimmed();
    const AmbienteAuditoria &amb = ambienteAuditoria();
    const QString versao = amb.versaoPrograma ? amb.versaoPrograma().trimmed() : QString();
    // Ends both forms of the statement: path, name and version go in as literals after the ":SQL,"
    // that closes either text, and the bracket closes VALUES.
    const QString finais = quoted(caminho) + QStringLiteral(", ") + quoted(nome) + QStringLiteral(", ") + quoted(versao)
                           + QLatin1Char(')');
    QString sql;
    // Only a multi-entity database gets the key and entity columns. In both forms the server trims
    // the user to 255 characters and the CPF to 18.
    if (multi)
        sql = QStringLiteral("INSERT INTO LOG_DB (PK_LOG_DB, DB, USUARIO, CPF, ACAO, TABELA, LOG, SQL, CAMINHOARQ, "
                             "NOMEARQ, VERSAOARQ) VALUES (:PK_LOG_DB, :DB, TRIM(SUBSTRING(TRIM(:USUARIO) FROM 1 FOR "
                             "255)), TRIM(SUBSTRING(TRIM(:CPF) FROM 1 FOR 18)), :ACAO, :TABELA, :LOG, :SQL,");
    else
        sql = QStringLiteral("INSERT INTO LOG_DB (USUARIO, CPF, ACAO, TABELA, LOG, SQL, CAMINHOARQ, NOMEARQ, "
                             "VERSAOARQ) VALUES (TRIM(SUBSTRING(TRIM(:USUARIO) FROM 1 FOR 255)), "
                             "TRIM(SUBSTRING(TRIM(:CPF) FROM 1 FOR 18)), :ACAO, :TABELA, :LOG, :SQL,");
    sqlLog->setSql(sql + finais);
    sqlLog->clearParams();
    if (multi) {
        // The key is sent as -1, and so is the entity's number when no answer for it is installed.
        sqlLog->setParam(QStringLiteral("PK_LOG_DB"), QVariant(-1));
        sqlLog->setParam(QStringLiteral("DB"), QVariant(amb.numeroDB ? amb.numeroDB() : -1));
    }
    // The values start as null, so nothing of the previous row carries over. registraCom does not
    // fill SQL, which stays null.
    for (const char *nomeParam : {"USUARIO", "CPF", "ACAO", "TABELA", "LOG", "SQL"})
        sqlLog->setParam(QString::fromLatin1(nomeParam), QVariant());
}

// ---------------------------------------------------------------- trigger test and frame

bool TdmNewLog::logPorTriggers()
{
    // Without an open connection the answer is false, which leads to the table route.
    bool resposta = false;
    if (FCnxProjeto && FCnxProjeto->isConnected()) {
        const QString local = FCnxProjeto->params().database.trimmed();
        // The catalogue is asked again only when the database location differs from the last one.
        // A trigger created meanwhile at the same location is not noticed.
        if (local != vCamCnxDataBase.trimmed()) {
            vCamCnxDataBase = local;
            TFDQuery q(FCnxProjeto);
            q.setSql(QStringLiteral("SELECT FIRST 1 RDB$TRIGGER_NAME AS TRIGGER_NAME FROM RDB$TRIGGERS WHERE "
                                    "RDB$TRIGGER_NAME = 'TLOG_CADCLI'"));
            q.open();
            vLogPorTriggers = !q.eof();
            q.close();
        }
        resposta = vLogPorTriggers;
    }
    // More than a test: when the triggers do the logging, each call also sends the whole session
    // context again, with the user name of the user context.
    if (resposta)
        CriaLogDB(FCnxProjeto)->iniciaLog().logNomeUsuarioTAVU(usuarioContexto());
    return resposta;
}

void TdmNewLog::registra(const QString &_Usuario, const QString &_CPF, TAcao acao, const QString &palavra,
                         const QString &tabela, const QString &textoTabela, const QString &textoTrigger,
                         bool comTextoTrigger)
{
    // For texts that cost nothing to build beforehand; registraCom takes a function instead, so
    // that a costly text is built only when a row needs it.
    registraCom(_Usuario, _CPF, acao, palavra, tabela, [&]() { return textoTabela; }, textoTrigger, comTextoTrigger);
}

void TdmNewLog::registraCom(const QString &_Usuario, const QString &_CPF, TAcao acao, const QString &palavra,
                            const QString &tabela, const std::function<QString()> &textoTabela,
                            const QString &textoTrigger, bool comTextoTrigger)
{
    // On this route _Usuario, _CPF, palavra's wording and the table are not sent: the user comes
    // from the context that logPorTriggers has just set.
    if (logPorTriggers()) {
        // Ignoring must switch off the database's own logging here, since the triggers would go on
        // recording by themselves.
        if (FIgnoraLog) {
            CriaLogDB(FCnxProjeto)->logDesligado();
            return;
        }
        // Switched on at each call, which undoes an earlier logDesligado in the same session.
        CriaLogDB(FCnxProjeto)->logLigado();
        if (comTextoTrigger) {
            // A failed login has no action of its own in the module: ACESSO.
            const TAcaoLogDB acaoTrigger = palavra == QLatin1String("ACESSO") ? TAcaoLogDB::ACESSO : AcaoLogDB(acao);
            // -1 is the entity number given to ADDLOG.
            CriaLogDB(FCnxProjeto)->addTextoLog(textoTrigger.trimmed(), acaoTrigger, -1);
        }
        return;
    }
    // Tested before the connection, so an ignored record raises no error when there is none.
    if (FIgnoraLog)
        return;
    if (!FCnxProjeto)
        throw DataError(QStringLiteral("O registro de auditoria não tem conexão com o banco de dados."));
    logEstruturaDB();
    // Each text fits the column's code page first, then its length as before.
    const QVariant cpf = getUsuarioCPF(_Usuario, _CPF);
    // Trimmed once more after the cut, because the 255th character may be a blank.
    sqlLog->setParam(QStringLiteral("USUARIO"), TextoQueOLogGuarda(_Usuario.trimmed()).left(255).trimmed());
    // An unknown CPF stays null in the row instead of becoming an empty text.
    sqlLog->setParam(QStringLiteral("CPF"), cpf.isNull() ? cpf : QVariant(TextoQueOLogGuarda(cpf.toString())));
    sqlLog->setParam(QStringLiteral("ACAO"), palavra);
    sqlLog->setParam(QStringLiteral("TABELA"), tabela.isEmpty() ? QVariant() : QVariant(TextoQueOLogGuarda(tabela.toUpper())));
    // The text is built only now, with the other parameters already set; for a record change this
    // is where the key catalogue is read.
    sqlLog->setParam(QStringLiteral("LOG"), TextoQueOLogGuarda(textoTabela()));
    sqlLog->execSql();
}

QString TdmNewLog::linhasMaquina() const
{
    // Both lines end with CR LF, so callers can add to them directly.
    return juntaLinhas({QStringLiteral("Computador utilizado: ") + MaquinaLocal::nomeComputador() + QStringLiteral(" (")
                            + MaquinaLocal::enderecoComputador() + QLatin1Char(')'),
                        QStringLiteral("Usuário do Windows: ") + MaquinaLocal::usuarioSistema()});
}

// ---------------------------------------------------------------- operations

void TdmNewLog::Log(const QString &_Usuario, const QString &_Tabela, const RegistroAlteracao &_DataSet,
                    TUpdateKind _UpdateKind)
{
    // The forms without a CPF pass an empty one, and for a table row getUsuarioCPF then finds it
    // by the user's name.
    Log(_Usuario, QString(), _Tabela, _DataSet, _UpdateKind);
}

void TdmNewLog::Log(const QString &_Usuario, const QString &_CPF, const QString &_Tabela,
                    const RegistroAlteracao &_DataSet, TUpdateKind _UpdateKind)
{
    // The word for LOG_DB follows the kind of change. The acExecutou passed below plays no part,
    // since no trigger text is sent: on the trigger route this call only renews the context and
    // switches logging on.
    QString palavra;
    switch (_UpdateKind) {
    case TUpdateKind::ukInsert: palavra = QStringLiteral("INCLUIU"); break;
    case TUpdateKind::ukModify: palavra = QStringLiteral("ALTEROU"); break;
    case TUpdateKind::ukDelete: palavra = QStringLiteral("EXCLUIU"); break;
    default: palavra = QStringLiteral("EXECUTOU"); break;
    }
    // The change text reads the catalogue; only table mode writes it.
    registraCom(_Usuario, _CPF, TAcao::acExecutou, palavra, _Tabela,
                [&]() { return TextoAlteracao(_Tabela, _DataSet, _UpdateKind); }, QString(), false);
}

QString TdmNewLog::linhaChaves(const QString &titulo, TFDQuery &consulta, const RegistroAlteracao &registro,
                               TUpdateKind tipo)
{
    // Reads the query to its end, so the caller has to open it again before another use. Names are
    // trimmed because the catalogue may pad them with blanks.
    QStringList campos;
    for (; !consulta.eof(); consulta.next())
        campos << consulta.asString(QStringLiteral("CAMPO")).trimmed();
    QString linha;
    // Changing key ID from 7 to 8 gives "Old PK: ID=7 -> New PK: ID=8". An insertion has no old
    // part and starts at the arrow; a deletion has only the old part.
    if (tipo == TUpdateKind::ukModify || tipo == TUpdateKind::ukDelete) {
        linha = QStringLiteral("Old ") + titulo + QLatin1Char(':');
        for (const QString &c : campos) {
            const CampoAlteracao *f = campoDe(registro, c);
            linha += QLatin1Char(' ') + c + QLatin1Char('=')
                     + (f ? TextoValorLog(f->antigo, f->antigoAtribuido, f->tipo) : QStringLiteral("-1"));
        }
    }
    if ((tipo == TUpdateKind::ukModify || tipo == TUpdateKind::ukInsert) && !campos.isEmpty()) {
        // The first key column decides on the new part: if the record lacks it, each column is
        // shown as -1; if it is there but unassigned, as when the key did not change, the new part
        // is left out.
        const CampoAlteracao *primeiro = campoDe(registro, campos.first());
        if (!primeiro) {
            linha += QStringLiteral(" -> New ") + titulo + QLatin1Char(':');
            for (const QString &c : campos)
                linha += QLatin1Char(' ') + c + QStringLiteral("=-1");
        } else if (primeiro->novoAtribuido && !primeiro->novo.isNull()) {
            linha += QStringLiteral(" -> New ") + titulo + QLatin1Char(':');
            for (const QString &c : campos) {
                const CampoAlteracao *f = campoDe(registro, c);
                QString valor = QStringLiteral("-1");
                // A later column that kept its value is shown with the old one, so the new key is
                // complete: with A going from 1 to 2 and B still 5, it reads "A=2 B=5".
                if (f)
                    valor = f->novoAtribuido ? TextoValorLog(f->novo, true, f->tipo)
                                             : TextoValorLog(f->antigo, f->antigoAtribuido, f->tipo);
                linha += QLatin1Char(' ') + c + QLatin1Char('=') + valor;
            }
        }
    }
    return linha;
}

QString TdmNewLog::TextoAlteracao(const QString &_Tabela, const RegistroAlteracao &_DataSet, TUpdateKind _UpdateKind)
{
    QStringList linhas;
    // Other kinds have no change text, and the catalogue is not read for them.
    if (_UpdateKind == TUpdateKind::ukOutro)
        return QString();
    const QString tabela = _Tabela.trimmed().toUpper();
    // Closed before the parameter changes, so that open runs the query for this table and not for
    // the one before.
    qrPK->close();
    qrPK->setParam(QStringLiteral("TABELA"), tabela);
    qrPK->open();
    // The text goes on after this line: the unique keys and the fields are still listed.
    if (qrPK->eof()) {
        linhas << QStringLiteral("Tabela não existe... Erro no processo de LOG");
    } else {
        linhas << linhaChaves(QStringLiteral("PK"), *qrPK, _DataSet, _UpdateKind);
    }
    qrPK->close();
    qrUnqIXU->close();
    qrUnqIXU->setParam(QStringLiteral("TABELA"), tabela);
    qrUnqIXU->open();
    // This line appears only when such a constraint exists; the columns of several constraints
    // share it.
    if (!qrUnqIXU->eof())
        linhas << linhaChaves(QStringLiteral("UNQ_IXU"), *qrUnqIXU, _DataSet, _UpdateKind);
    qrUnqIXU->close();

    switch (_UpdateKind) {
    case TUpdateKind::ukInsert:
        linhas << QString() << QStringLiteral("---[ Registro Incluído ") + QStringLiteral("]---") << QString();
        // Blank fields are left out of an insertion, so the list holds only what was filled in.
        for (const CampoAlteracao &c : _DataSet)
            if (c.novoAtribuido && !vazioComoTexto(c.novo))
                linhas << c.nome + QLatin1Char('=') + TextoValorLog(c.novo, true, c.tipo);
        break;
    case TUpdateKind::ukModify:
        linhas << QString() << QStringLiteral("---[ Campo(s) Alterado(s) ") + QStringLiteral("]---") << QString();
        for (const CampoAlteracao &c : _DataSet) {
            // Unchanged fields are skipped; RegistroDaAlteracao marks only the changed ones as
            // assigned.
            if (!c.novoAtribuido)
                continue;
            const QString antigo = TextoValorLog(c.antigo, c.antigoAtribuido, c.tipo);
            // A field emptied by the change reads "NOME -> Old=ANA -> New=Apagou", which tells it
            // from one that was blank before, shown as "Old=Em branco".
            if (vazioComoTexto(c.novo))
                linhas << c.nome + QStringLiteral(" -> Old=") + antigo + QStringLiteral(" -> New=Apagou");
            else
                linhas << c.nome + QStringLiteral(" -> Old=") + antigo + QStringLiteral(" -> New=")
                              + TextoValorLog(c.novo, true, c.tipo);
        }
        break;
    case TUpdateKind::ukDelete:
        linhas << QString() << QStringLiteral("---[ Registro Excluído ") + QStringLiteral("]---") << QString();
        // The old values are listed, being all that is left of the row.
        for (const CampoAlteracao &c : _DataSet)
            if (c.antigoAtribuido && !vazioComoTexto(c.antigo))
                linhas << c.nome + QLatin1Char('=') + TextoValorLog(c.antigo, true, c.tipo);
        break;
    case TUpdateKind::ukOutro:
        break;
    }
    return juntaLinhas(linhas);
}

void TdmNewLog::Log_Login(const QString &_Usuario)
{
    Log_Login(_Usuario, QString());
}

void TdmNewLog::Log_Login(const QString &_Usuario, const QString &_CPF)
{
    // The extra CR LF leaves a blank line at the end. The trigger route gets only the short
    // sentence, since the computer and the system user are already in the session context.
    registra(_Usuario, _CPF, TAcao::acEntrou, QStringLiteral("ENTROU"), QString(), linhasMaquina() + CRLF,
             QStringLiteral("Entrou no sistema."), true);
}

void TdmNewLog::Log_Login_Completo(const QString &_Usuario, const QString &_Computador, const QString &_UserWindows,
                                   const QString &_Ip)
{
    Log_Login_Completo(_Usuario, QString(), _Computador, _UserWindows, _Ip);
}

void TdmNewLog::Log_Login_Completo(const QString &_Usuario, const QString &_CPF, const QString &_Computador,
                                   const QString &_UserWindows, const QString &_Ip)
{
    // The facts of the machine come from the caller here, not from this computer. The empty last
    // entry gives the same blank line at the end as in Log_Login.
    const QString texto = juntaLinhas({QStringLiteral("Computador utilizado: ") + _Computador + QStringLiteral(" (")
                                           + _Ip + QLatin1Char(')'),
                                       QStringLiteral("Usuário do Windows: ") + _UserWindows, QString()});
    registra(_Usuario, _CPF, TAcao::acEntrou, QStringLiteral("ENTROU"), QString(), texto,
             QStringLiteral("Entrou no sistema."), true);
}

void TdmNewLog::Log_Logout(const QString &_Usuario)
{
    Log_Logout(_Usuario, QString());
}

void TdmNewLog::Log_Logout(const QString &_Usuario, const QString &_CPF)
{
    // Only the table route is guarded below: there an Error is dropped so that the user can leave,
    // while on the trigger route it reaches the caller.
    if (logPorTriggers()) {
        registra(_Usuario, _CPF, TAcao::acSaiu, QStringLiteral("SAIU"), QString(), QString(),
                 QStringLiteral("Saiu do sistema."), true);
        return;
    }
    try {
        registra(_Usuario, _CPF, TAcao::acSaiu, QStringLiteral("SAIU"), QString(), QString(), QString(), false);
    } catch (const Error &) {
        // the logout row is not worth stopping the way out
    }
}

void TdmNewLog::Log_SQL(const QString &_Usuario, const QString &_Log, TAcao _Acao)
{
    Log_SQL(_Usuario, QString(), _Log, _Acao);
}

void TdmNewLog::Log_SQL(const QString &_Usuario, const QString &_CPF, const QString &_Log, TAcao _Acao)
{
    // The same text serves both routes; the action gives the word for LOG_DB here and the trigger
    // action in registraCom.
    registra(_Usuario, _CPF, _Acao, PalavraAcao(_Acao), QString(), _Log, _Log, true);
}

QString TdmNewLog::TextoExecSQL(const QString &_Log, const QList<QPair<QString, QVariant>> &_Params)
{
    QString texto = _Log;
    // Without parameters the statement stays as it is, with no heading.
    if (_Params.isEmpty())
        return texto;
    texto += CRLF + CRLF + QStringLiteral("---[ Parâmetros ") + QStringLiteral("]---") + CRLF;
    // Each parameter starts with its own line break, so a blank line follows the heading and the
    // text ends without one: "ID=7" is the last line for a single parameter ID.
    for (const auto &p : _Params)
        texto += CRLF + p.first + QLatin1Char('=') + p.second.toString();
    return texto;
}

void TdmNewLog::Log_ExecSQL(const QString &_Usuario, const QString &_Log, const QList<QPair<QString, QVariant>> &_Params)
{
    Log_ExecSQL(_Usuario, QString(), _Log, _Params);
}

void TdmNewLog::Log_ExecSQL(const QString &_Usuario, const QString &_CPF, const QString &_Log,
                            const QList<QPair<QString, QVariant>> &_Params)
{
    // The parameters' values go only into the table row; the trigger route receives the bare
    // statement.
    registra(_Usuario, _CPF, TAcao::acExecutou, QStringLiteral("EXECUTOU"), QString(), TextoExecSQL(_Log, _Params),
             _Log, true);
}

void TdmNewLog::Log_Login_Erro(const QString &_Usuario)
{
    Log_Login_Erro(_Usuario, QString());
}

void TdmNewLog::Log_Login_Erro(const QString &_Usuario, const QString &_CPF)
{
    const QString frase = QStringLiteral("Tentativa de acesso com usuário '") + _Usuario
                          + QStringLiteral("' não cadastrado ou senha inválida.");
    // The word ACESSO matters twice: it is the action stored in LOG_DB, and registraCom recognises
    // it to send TAcaoLogDB::ACESSO in place of the ERRO that acErro would give.
    registra(_Usuario, _CPF, TAcao::acErro, QStringLiteral("ACESSO"), QString(),
             linhasMaquina() + juntaLinhas({frase, QString()}), frase, true);
}

void TdmNewLog::Log_Msg(const QString &_Usuario, const QString &_Log)
{
    Log_SQL(_Usuario, _Log, TAcao::acMsg);
}

void TdmNewLog::Log_Msg(const QString &_Usuario, const QString &_CPF, const QString &_Log)
{
    Log_SQL(_Usuario, _CPF, _Log, TAcao::acMsg);
}

void TdmNewLog::Log_Implanta(const QString &_Usuario, const QString &_Log)
{
    Log_SQL(_Usuario, _Log, TAcao::acImplanta);
}

void TdmNewLog::Log_Implanta(const QString &_Usuario, const QString &_CPF, const QString &_Log)
{
    Log_SQL(_Usuario, _CPF, _Log, TAcao::acImplanta);
}

// ---------------------------------------------------------------- the user's CPF

QVariant TdmNewLog::getUsuarioCPF(const QString &_Usuario, const QString &_CPF)
{
    // A CPF given by the caller wins and is remembered for this user, so later calls without one
    // need no query. One with only punctuation counts as not given.
    if (!semPontuacao(_CPF).isEmpty()) {
        vUsuarioAtivo = _Usuario.trimmed();
        vUsuarioCPF = _CPF.trimmed();
        return vUsuarioCPF;
    }
    // The remembered user is matched without case. A blank remembered CPF is an answer too: the
    // user was looked up and has none, so null is returned without asking again.
    if (vUsuarioAtivo.trimmed().toUpper() == _Usuario.trimmed().toUpper())
        return vUsuarioCPF.trimmed().isEmpty() ? QVariant() : QVariant(vUsuarioCPF);
    QVariant resposta;
    // With no connection nothing is remembered, so a later call can still look the user up.
    if (sqlAux->connection() && sqlAux->connection()->isConnected()) {
        // The user is remembered together with an empty CPF before the search, so finding nothing
        // is remembered as well.
        vUsuarioAtivo = _Usuario.trimmed();
        vUsuarioCPF.clear();
        // The name is a LIKE pattern, bound as a parameter. Typed as the column it is
        // compared with, a name longer than SENHA.NOME would fail the whole audit row.
        sqlAux->close();
        // With several matching names, the descending order puts a filled CPF ahead of a blank
        // one. The entity filter has to come before ORDER BY.
        sqlAux->setSql(QStringLiteral("SELECT FIRST 1 CPF FROM SENHA WHERE (TRIM(UPPER(NOME)) LIKE CAST(:NOME AS VARCHAR(255))) ")
                       + filtroEntidade() + QStringLiteral("ORDER BY CPF DESC"));
        // Upper case to match UPPER(NOME), and cut to the 255 characters of the CAST.
        sqlAux->setParam(QStringLiteral("NOME"), TextoQueOLogGuarda(_Usuario.trimmed().toUpper()).left(255));
        sqlAux->open();
        if (!sqlAux->eof() && !semPontuacao(sqlAux->asString(QStringLiteral("CPF"))).isEmpty()) {
            vUsuarioCPF = sqlAux->asString(QStringLiteral("CPF")).trimmed();
            resposta = vUsuarioCPF;
        }
        sqlAux->close();
    }
    return resposta;
}

void TdmNewLog::setUsuarioCPF(const QString &_vTAVU_Login, const QString &_vTAVU_Usuario, const QString &_vTAVU_UsuarioCPF)
{
    // Fills the remembered user and CPF from whichever of the three values are known. The attempts
    // run from the most complete data to the least, and the first to succeed ends the method; if
    // none does, what was remembered stays.
    const QString login = _vTAVU_Login.trimmed();
    const QString nome = _vTAVU_Usuario.trimmed();
    const QString cpf = _vTAVU_UsuarioCPF.trimmed();
    const bool conectado = sqlAux->connection() && sqlAux->connection()->isConnected();
    const QString filtro = filtroEntidade();
    // Runs a query on sqlAux and tells whether a row came. The query stays open on that row so the
    // caller can read it, and the caller must then close it, found or not.
    const auto consulta = [&](const QString &sql, const QVariantMap &params) {
        sqlAux->close();
        sqlAux->setSql(sql);
        // Compared with SENHA's WIN1252 columns: a character they cannot hold matches nothing.
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            sqlAux->setParam(it.key(), TextoQueOLogGuarda(it.value().toString()));
        sqlAux->open();
        return !sqlAux->eof();
    };

    // Name and CPF together need no query, so this works without a connection.
    if (!nome.isEmpty() && !cpf.isEmpty() && !semPontuacao(cpf).isEmpty()) {
        vUsuarioAtivo = nome;
        vUsuarioCPF = cpf;
        return;
    }
    // A CPF with a login but no name: only the name is searched for, and the given CPF is kept.
    // The login is compared as typed, while names are compared in upper case.
    if (!login.isEmpty() && !cpf.isEmpty() && conectado && !semPontuacao(cpf).isEmpty()) {
        if (consulta(QStringLiteral("SELECT FIRST 1 NOME FROM SENHA WHERE (TRIM(LOGIN) LIKE CAST(:LOGIN AS VARCHAR(255))) ") + filtro
                         + QStringLiteral("ORDER BY CPF DESC"),
                     {{QStringLiteral("LOGIN"), login.left(255)}})) {
            vUsuarioAtivo = sqlAux->asString(QStringLiteral("NOME")).trimmed();
            vUsuarioCPF = cpf;
            sqlAux->close();
            return;
        }
        sqlAux->close();
    }
    // Reached with a name only when no usable CPF was given. Login and name must match the same
    // row.
    if (!login.isEmpty() && !nome.isEmpty() && conectado) {
        // The order of the two conditions matters: the CPF may be read only after consulta has
        // found a row.
        if (consulta(QStringLiteral("SELECT FIRST 1 CPF FROM SENHA WHERE (TRIM(LOGIN) LIKE CAST(:LOGIN AS VARCHAR(255))) AND "
                                    "(TRIM(UPPER(NOME)) LIKE CAST(:NOME AS VARCHAR(255))) ")
                         + filtro + QStringLiteral("ORDER BY CPF DESC"),
                     {{QStringLiteral("LOGIN"), login.left(255)}, {QStringLiteral("NOME"), nome.toUpper().left(255)}})
            && !semPontuacao(sqlAux->asString(QStringLiteral("CPF"))).isEmpty()) {
            vUsuarioAtivo = nome;
            vUsuarioCPF = sqlAux->asString(QStringLiteral("CPF")).trimmed();
            sqlAux->close();
            return;
        }
        sqlAux->close();
    }
    // Also tried when login and name did not match together; the name stored for the login then
    // replaces the one passed in.
    if (!login.isEmpty() && cpf.isEmpty() && conectado) {
        if (consulta(QStringLiteral("SELECT FIRST 1 NOME, CPF FROM SENHA WHERE (TRIM(LOGIN) LIKE CAST(:LOGIN AS VARCHAR(255))) ") + filtro
                         + QStringLiteral("ORDER BY CPF DESC"),
                     {{QStringLiteral("LOGIN"), login.left(255)}})
            && !semPontuacao(sqlAux->asString(QStringLiteral("CPF"))).isEmpty()) {
            vUsuarioAtivo = sqlAux->asString(QStringLiteral("NOME")).trimmed();
            vUsuarioCPF = sqlAux->asString(QStringLiteral("CPF")).trimmed();
            sqlAux->close();
            return;
        }
        sqlAux->close();
    }
    // The last attempt, by name alone. A matching row without a CPF changes nothing.
    if (!nome.isEmpty() && cpf.isEmpty() && conectado) {
        if (consulta(QStringLiteral("SELECT FIRST 1 CPF FROM SENHA WHERE (TRIM(UPPER(NOME)) LIKE CAST(:NOME AS VARCHAR(255))) ") + filtro
                         + QStringLiteral("ORDER BY CPF DESC"),
                     {{QStringLiteral("NOME"), nome.toUpper().left(255)}})
            && !semPontuacao(sqlAux->asString(QStringLiteral("CPF"))).isEmpty()) {
            vUsuarioAtivo = nome;
            vUsuarioCPF = sqlAux->asString(QStringLiteral("CPF")).trimmed();
        }
        sqlAux->close();
    }
}
