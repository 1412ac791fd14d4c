/*
 * Keeps in memory the CADCLI row of the entity a run works on, and reads or writes single columns
 * of it on request. A refresh fixes the entity number, sends it to the database as context, adds
 * missing columns and then loads the row, in that order. Nearly every statement ends in a filter
 * built from that number, which stays empty until the schema version read from VERSAO is high
 * enough. The single-value lookups share one query object, so each opens, reads and closes it
 * before the next begins. Parameters of CONFIG_TAVU are held apart, in a client dataset filled at
 * the first lookup.
 */
#include "data/TCadCli.h"

#include "data/TClientDataSet.h"
#include "data/TFDQuery.h"
#include "platform/dataset/provider.h"
#include "platform/db/connection.h"
#include "platform/errors.h"

namespace {
QString sqlTexto(const QString &valor)
{
    // QString::replace changes the string in place, hence the copy. Doubling each quote keeps the
    // literal whole: D'Oeste becomes 'D''Oeste'.
    QString v = valor;
    return QLatin1Char('\'') + v.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// Column names reach SQL as identifiers: accept only plain names.
void exigeNomeColuna(const QString &campo)
{
    for (const QChar c : campo)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')))
            throw DataError(QStringLiteral("Nome de campo inválido: ") + campo);
    // An empty name passes the loop above without a single check, so it is refused here.
    if (campo.isEmpty())
        throw DataError(QStringLiteral("Nome de campo inválido: ") + campo);
}

// One column the program expects, with the statement that adds it when the catalogue does not list
// it.
struct ColunaEsperada {
    const char *tabela;
    const char *coluna;
    const char *comando;
};
// Table and column names are compared exactly with the catalogue's, which holds unquoted names in
// upper case, so new entries must be upper case too.
const ColunaEsperada kColunas[] = {
    {"CADCLI", "EST", "ALTER TABLE CADCLI ADD EST VARCHAR(2)"},
    {"CADCLI", "MEXER", "ALTER TABLE CADCLI ADD MEXER VARCHAR(4)"},
    {"CADCLI", "CGC", "ALTER TABLE CADCLI ADD CGC VARCHAR(18)"},
    {"CADCLI", "CLNT1", "ALTER TABLE CADCLI ADD CLNT1 VARCHAR(80)"},
    {"CADCLI", "CONTROLE_RESERVA", "ALTER TABLE CADCLI ADD CONTROLE_RESERVA VARCHAR(1)"},
    {"CADCLI", "CID", "ALTER TABLE CADCLI ADD CID VARCHAR(30)"},
    {"CADCLI", "SEMXML", "ALTER TABLE CADCLI ADD SEMXML VARCHAR(1)"},
    {"CADCLI", "CICLO_PPA", "ALTER TABLE CADCLI ADD CICLO_PPA INTEGER"},
    {"CADCLI", "PCASP", "ALTER TABLE CADCLI ADD PCASP VARCHAR(1)"},
    {"CADCLI", "CIDADE_IBGE", "ALTER TABLE CADCLI ADD CIDADE_IBGE VARCHAR(7)"},
    {"CADCLI", "CARREGA_XML", "ALTER TABLE CADCLI ADD CARREGA_XML VARCHAR(1)"},
    {"CADCLI", "EMPRESA", "ALTER TABLE CADCLI ADD EMPRESA INTEGER"},
    {"TABEMPRESA", "TIPO", "ALTER TABLE TABEMPRESA ADD TIPO INTEGER"},
};
} // namespace

TCadCli::TCadCli(DbConnection *_Conexao, int _db)
    : FQuery(std::make_unique<TFDQuery>(_Conexao)),
      FQryAux(std::make_unique<TFDQuery>(_Conexao)),
      FSqlConfig_TAVU(std::make_unique<TFDQuery>()),
      FDspConfig_TAVU(std::make_unique<DataSetProvider>()),
      FCdsConfig_TAVU(std::make_unique<TClientDataSet>()),
      FConexao(_Conexao),
      FDB(_db)
{
    // Building the object may therefore open the connection, alter tables and load the row.
    refreshConnection(_db);
}

TCadCli::~TCadCli()
{
    FCdsConfig_TAVU->close();
    FSqlConfig_TAVU->close();
    FQuery->close();
    FQryAux->close();
}

bool TCadCli::conectado() const
{
    return FConexao && FConexao->isConnected();
}

// Switches to entity number `_db`. A repeated call with the same number keeps the row already
// loaded, because CarregaDados returns early while FAtualizado is true.
void TCadCli::refreshConnection(int _db)
{
    if (_db != FDB)
        FAtualizado = false;
    FDB = _db;
    // A negative number means no shared database: the version is marked unread and the connection
    // is not opened here. If it is already open, the steps below still run.
    if (_db < 0)
        vNROSCRIPT = -1;
    else if (FConexao && !FConexao->isConnected())
        FConexao->open();
    if (conectado()) {
        setContextoDB(FConexao);
        CarregaDados();
    }
}

void TCadCli::setContextoDB(DbConnection *_Conexao)
{
    if (!_Conexao || !_Conexao->isConnected())
        return;
    try {
        // The number travels as quoted text: entity 3 sends SET_CONTEXTO('_DB', '3').
        _Conexao->execute(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', ") + sqlTexto(QString::number(FDB).trimmed()) + QStringLiteral(");"));
    } catch (const Error &) {
        // An old database without the procedure: the context is simply not set.
    }
}

bool TCadCli::GetEstruturaDB()
{
    // -1 stands for "not read yet", so VERSAO is queried once and the answer reused. When VERSAO
    // has no row the mark stays -1 and the next call asks again.
    if (conectado() && vNROSCRIPT == -1) {
        FQuery->setSql(QStringLiteral("SELECT NROSCRIPT FROM VERSAO"));
        FQuery->open();
        if (!FQuery->eof()) {
            vNROSCRIPT = FQuery->asInteger(QStringLiteral("NROSCRIPT"));
            // Script 15343 still counts as the old structure; 15344 is the first that counts as
            // new.
            FEstruturaDB = vNROSCRIPT > 15343;
        }
        FQuery->close();
    }
    return FEstruturaDB;
}

int TCadCli::GetDB()
{
    // On the old structure the entity number is withheld, so no filter mentions a DB column.
    return GetEstruturaDB() ? FDB : -1;
}

// The caller chooses WHERE or AND according to whether its statement already has a condition. This
// may run the VERSAO query on FQuery, so the filter must be built before FQuery is given its own
// SQL; passing it inside the setSql argument does that.
QString TCadCli::FiltraDB(const QString &ALIAS, const QString &TPFILTRO)
{
    Entidade regra;
    regra.numeroDB = GetDB();
    return regra.filtro(ALIAS, TPFILTRO);
}

// The texts are those of the last CarregaDados, while the number is worked out at the time of the
// call.
Entidade TCadCli::entidade()
{
    Entidade e;
    e.numeroDB = GetDB();
    e.exercicio = FExercicio;
    e.nome = FCLNT1;
    e.endereco = FENDERECO;
    e.cnpj = FCNPJ;
    e.empresa = FEmpresa;
    e.cidade = FCidade;
    e.estado = FEstado;
    return e;
}

void TCadCli::AtualizaEstrutura()
{
    try {
        // One catalogue query asks for all the expected pairs at once, instead of one query per
        // column.
        QStringList pares;
        for (const auto &c : kColunas)
            pares << QStringLiteral("(RF.RDB$RELATION_NAME = '%1' AND RF.RDB$FIELD_NAME = '%2')").arg(QLatin1String(c.tabela), QLatin1String(c.coluna));
        // Firebird pads catalogue names with blanks; without TRIM the keys built below, such as
        // CADCLI.EST, would not match.
        FQryAux->setSql(QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME) AS TBL, TRIM(RF.RDB$FIELD_NAME) AS CLMN FROM RDB$RELATION_FIELDS RF WHERE ")
                        + pares.join(QStringLiteral(" OR ")));
        FQryAux->open();
        QSet<QString> achados;
        while (!FQryAux->eof()) {
            achados.insert(FQryAux->asString(QStringLiteral("TBL")) + QLatin1Char('.') + FQryAux->asString(QStringLiteral("CLMN")));
            FQryAux->next();
        }
        FQryAux->close();
        // The first ALTER that fails leaves the loop, so the columns after it are not added in
        // this pass.
        for (const auto &c : kColunas) {
            if (!achados.contains(QLatin1String(c.tabela) + QLatin1Char('.') + QLatin1String(c.coluna)))
                FConexao->execute(QString::fromLatin1(c.comando));
        }
    } catch (const Error &) {
        // A user without the right to alter tables still starts; loading goes on.
        FQryAux->close();
    }
}

void TCadCli::CarregaDados()
{
    if (!conectado() || FAtualizado)
        return;
    // Parameters loaded earlier are dropped, so the next RETORNA_PARAMETRO reads them again under
    // the current filter.
    FCdsConfig_TAVU->close();
    // Must come before the SELECT below, which names several of these columns and would fail if
    // one were missing.
    AtualizaEstrutura();
    FQuery->setSql(QStringLiteral("SELECT CC.EST, CC.MEXER, CC.CGC, CC.SEMXML, CC.CLNT1, CC.CICLO_PPA, CC.CONTROLE_RESERVA, CC.CID, CC.CGC, "
                                  "CC.ENDERE, CC.PCASP, CC.CIDADE_IBGE, CC.CARREGA_XML, CC.EMPRESA, CC.ORDCRE FROM CADCLI CC ")
                   + FiltraDB(QStringLiteral("CC"), QStringLiteral("WHERE")));
    FQuery->open();
    // Set only after the open succeeds, so a load that throws there is tried again at the next
    // refresh.
    FAtualizado = true;
    const auto texto = [&](const char *campo) { return FQuery->asString(QLatin1String(campo)); };
    FExercicio = texto("MEXER");
    FEstado = texto("EST");
    FCNPJ = texto("CGC");
    // Only an upper-case S turns a flag on; a blank or any other text leaves it off.
    FSEMXML = texto("SEMXML") == QLatin1String("S");
    FCarregaXML = texto("CARREGA_XML") == QLatin1String("S");
    FCLNT1 = texto("CLNT1");
    FCicloPPA = FQuery->asInteger(QStringLiteral("CICLO_PPA"));
    FCONTROLE_RESERVA = texto("CONTROLE_RESERVA") == QLatin1String("S");
    FCidade = texto("CID");
    FENDERECO = texto("ENDERE");
    FPCASP = texto("PCASP") == QLatin1String("S");
    FCidade_IBGE = texto("CIDADE_IBGE");
    FOrdcre = texto("ORDCRE") == QLatin1String("S");
    FEmpresa = texto("EMPRESA").trimmed();
    FQuery->close();
}

// Runs `sql` and returns `campo` as text, or an empty string without a connection. The callers'
// filters are complete before this starts, so their use of FQuery does not clash with this one.
QString TCadCli::umCampo(const QString &sql, const QString &campo)
{
    if (!conectado())
        return QString();
    FQuery->setSql(sql);
    FQuery->open();
    const QString valor = FQuery->asString(campo);
    FQuery->close();
    return valor;
}

QString TCadCli::Empresa()
{
    return umCampo(QStringLiteral("select empresa from cadcli ") + FiltraDB(QStringLiteral("CADCLI"), QStringLiteral("WHERE")), QStringLiteral("empresa"));
}

QString TCadCli::EmpresaTipo()
{
    // AND adds the filter to the join condition; as the join is inner, it limits the rows just as
    // a WHERE would.
    return umCampo(QStringLiteral("select a.tipo from tabempresa a inner join cadcli b on b.empresa = a.empresa ") + FiltraDB(QStringLiteral("B"), QStringLiteral("AND")),
                   QStringLiteral("Tipo"));
}

QString TCadCli::CHAVE()
{
    return umCampo(QStringLiteral("select CHAVE FROM CADCLI ") + FiltraDB(QString(), QStringLiteral("WHERE")), QStringLiteral("CHAVE"));
}

bool TCadCli::Implantado()
{
    // Without this test a closed connection would give the same false, by way of umCampo's empty
    // text. A null `orcamento` on an open one counts as IMPLANTADO.
    if (!conectado())
        return false;
    return umCampo(QStringLiteral("select coalesce(orcamento, 'IMPLANTADO') as orcamento from cadcli ") + FiltraDB(QStringLiteral("CADCLI"), QStringLiteral("WHERE")),
                   QStringLiteral("orcamento"))
        == QLatin1String("IMPLANTADO");
}

// Both arguments are pasted into the statement, so they must be fixed names from this program, as
// the callers below pass. LEI and PPA give: select LEI from AUTORCAM where tipolei = 'PPA', plus
// the filter.
QString TCadCli::leiDoTipo(const QString &campoResultado, const QString &tipo)
{
    return umCampo(QStringLiteral("select %1 from AUTORCAM where tipolei = '%2'").arg(campoResultado, tipo) + FiltraDB(QStringLiteral("AUTORCAM"), QStringLiteral("AND")),
                   campoResultado);
}

QString TCadCli::LeiPPAInicial() { return leiDoTipo(QStringLiteral("LEI"), QStringLiteral("PPA")); }
QString TCadCli::LeiLDOInicial() { return leiDoTipo(QStringLiteral("LEI"), QStringLiteral("LDO")); }
QString TCadCli::PKLeiPPAInicial() { return leiDoTipo(QStringLiteral("PK_AUTORCAM"), QStringLiteral("PPA")); }
QString TCadCli::PKLeiLDOInicial() { return leiDoTipo(QStringLiteral("PK_AUTORCAM"), QStringLiteral("LDO")); }
// The stored query has always read the LDO row here; nothing in this program uses it.
QString TCadCli::LeiLOAInicial() { return leiDoTipo(QStringLiteral("LEI"), QStringLiteral("LDO")); }

QString TCadCli::TRAVA()
{
    // A value with text in it is kept for later calls; a blank one is queried again each time.
    if (FTRAVA.trimmed().isEmpty())
        FTRAVA = umCampo(QStringLiteral("select TRAVA FROM CADCLI ") + FiltraDB(QString(), QStringLiteral("WHERE")), QStringLiteral("TRAVA"));
    return FTRAVA;
}

QString TCadCli::TRAVADIARIO()
{
    if (FTRAVADIARIO.trimmed().isEmpty())
        FTRAVADIARIO = umCampo(QStringLiteral("select TRAVADIARIO FROM CADCLI ") + FiltraDB(QString(), QStringLiteral("WHERE")), QStringLiteral("TRAVADIARIO"));
    return FTRAVADIARIO;
}

QString TCadCli::GetCampo(const QString &campo)
{
    if (!conectado())
        return QString();
    // Selecting every column lets the name be checked against the result, so `campo` never becomes
    // part of the SQL.
    FQuery->setSql(QStringLiteral("select * from cadcli ") + FiltraDB(QString(), QStringLiteral("WHERE")));
    FQuery->open();
    if (!FQuery->hasField(campo)) {
        FQuery->close();
        throw DataError(QStringLiteral("Campo: ") + campo + QStringLiteral(" não encontrado na tabela cadcli.") + QStringLiteral("\r\n")
                        + QStringLiteral("Por favor atualizar o sistema ou entra em contato com o nosso suporte"));
    }
    const QString valor = FQuery->asString(campo);
    FQuery->close();
    return valor;
}

void TCadCli::SetCampo(const QString &campo, const QString &valor)
{
    if (!conectado())
        return;
    exigeNomeColuna(campo);
    // An empty value is stored as NULL, not as an empty string. With an empty filter the UPDATE
    // reaches every row of CADCLI.
    if (!valor.isEmpty()) {
        // The value travels as a bound parameter, never pasted into the statement.
        FConexao->execute(QStringLiteral("UPDATE CADCLI SET ") + campo + QStringLiteral(" = :VALOR ") + FiltraDB(QString(), QStringLiteral("WHERE")),
                          {{QStringLiteral("VALOR"), valor}});
    } else {
        FConexao->execute(QStringLiteral("UPDATE CADCLI SET ") + campo + QStringLiteral(" = NULL ") + FiltraDB(QString(), QStringLiteral("WHERE")));
    }
}

QString TCadCli::RETORNA_PARAMETRO(const QString &MODULO, const QString &PARAMETRO)
{
    if (!conectado())
        return QString();
    // The whole filtered table is loaded once; later calls search the copy in memory until it is
    // closed.
    if (!FCdsConfig_TAVU->active()) {
        FSqlConfig_TAVU->setConnection(FConexao);
        FDspConfig_TAVU->setQuery(FSqlConfig_TAVU.get());
        FDspConfig_TAVU->setCommandText(QStringLiteral("SELECT A.MODULO, A.PARAMETRO, A.VALOR FROM CONFIG_TAVU A ") + FiltraDB(QStringLiteral("A"), QStringLiteral("WHERE")));
        FDspConfig_TAVU->attach(*FCdsConfig_TAVU);
        FCdsConfig_TAVU->clearFields();
        FCdsConfig_TAVU->open();
        FCdsConfig_TAVU->setIndexFieldNames(QStringLiteral("MODULO;PARAMETRO"));
    }
    if (FCdsConfig_TAVU->locate(QStringLiteral("MODULO;PARAMETRO"), {MODULO, PARAMETRO}))
        return FCdsConfig_TAVU->fieldByName(QStringLiteral("VALOR"))->asString().trimmed();
    // A parameter that does not exist and one whose value is blank both come back as an empty
    // string.
    return QString();
}

// Makes the next RETORNA_PARAMETRO reload the table, which is needed to see values changed since
// the first lookup.
void TCadCli::FECHA_CDS_PARAMETRO()
{
    FCdsConfig_TAVU->close();
}
