/*
 * Holds the program's connections, the data sets of the entity and its logo, and the current
 * entity. The constructor only wires these together; DataModuleCreate opens the shared connection
 * and picks the entity, and Cria runs the two in that order. Each connection tests its base file
 * and takes its access just before connecting. Stored documents and web publication are passed on
 * to their own classes over the shared connection.
 */
#include "shell/Tdm.h"

#include "shell/Configuracao.h"
#include "data/TCadCli.h"
#include "data/TClientDataSet.h"
#include "data/TFDConnection.h"
#include "data/TFDQuery.h"
#include "data/DocumentosXmlDB.h"
#include "platform/dataset/provider.h"
#include "platform/errors.h"
#include "reports/PublicacaoWeb.h"
#include "diagnostics/caixamensagem.h"

#include <QWidget>

// Accepts a null module and one whose CADCLI is not made yet, answering an empty filter for both,
// since the diagnostics may ask at any moment.
QString FiltraDBAtual(const Tdm *dm, const QString &ALIAS, const QString &TPFILTRO)
{
    if (!dm || !dm->CADCLI)
        return QString();
    return dm->CADCLI->FiltraDB(ALIAS, TPFILTRO);
}

Tdm *Tdm::Cria(const ContextoUsuario &contexto, QObject *parent)
{
    // Held by a unique_ptr while it opens the database: if DataModuleCreate throws, the half-made
    // module is destroyed. On success the caller gets the bare pointer.
    auto dm = std::unique_ptr<Tdm>(new Tdm(contexto, parent));
    dm->DataModuleCreate();
    return dm.release();
}

Tdm::Tdm(const ContextoUsuario &contexto, QObject *parent)
    : QObject(parent),
      Conexao(new TFDConnection(this)),
      ConexaoAnt(new TFDConnection(this)),
      sqlCliente(std::make_unique<TFDQuery>()),
      dspCliente(std::make_unique<DataSetProvider>()),
      cdsCliente(new TClientDataSet(this)),
      sqlLogo(std::make_unique<TFDQuery>()),
      dspLogo(std::make_unique<DataSetProvider>()),
      cdsLogo(new TClientDataSet(this)),
      CdsAssinatura(std::make_unique<MemDataSet>()),
      m_contexto(contexto),
      m_documentos(std::make_unique<DocumentosXmlDB>(Conexao))
{
    // Both connections share one handler; the flag tells it whether to use the current year's base
    // or the previous year's.
    Conexao->setBeforeConnect([this](DbConnection &c) { ConexaoBeforeConnect(static_cast<TFDConnection &>(c), false); });
    ConexaoAnt->setBeforeConnect([this](DbConnection &c) { ConexaoBeforeConnect(static_cast<TFDConnection &>(c), true); });

    cdsCliente->setObjectName(QStringLiteral("cdsCliente"));
    cdsLogo->setObjectName(QStringLiteral("cdsLogo"));
    sqlCliente->setName(QStringLiteral("sqlCliente"));
    sqlLogo->setName(QStringLiteral("sqlLogo"));
    sqlCliente->setConnection(Conexao);
    // A starting statement only; DataModuleCreate replaces it with the one for the entity's own
    // row.
    sqlCliente->setSql(QStringLiteral("select * from CADCLI"));
    dspCliente->setQuery(sqlCliente.get());
    dspCliente->attach(*cdsCliente);
    sqlLogo->setConnection(Conexao);
    sqlLogo->setSql(QStringLiteral("select * from LOGO"));
    dspLogo->setQuery(sqlLogo.get());
    dspLogo->attach(*cdsLogo);
}

Tdm::~Tdm()
{
    // Deleted here, while the connection it was made over still exists: child objects go only
    // after this body has run.
    delete CADCLI;
    CADCLI = nullptr;
}

void Tdm::ConexaoBeforeConnect(TFDConnection &conexao, bool anterior)
{
    conexao.close();
    // Counts years back: 0 for the current base, 1 for the previous year's. The file tested and
    // the path given to the connection must use the same number.
    const int anosAntes = anterior ? 1 : 0;
    const ResultadoTesteConexao teste = TestaConexaoDetalhado(ArquivoBaseDoAno(anosAntes), anterior ? QStringLiteral("DA") : QStringLiteral("D"));
    // Throwing here stops the connection from opening, and the access below is set only for a base
    // that passed the test. The damage flag travels with the exception.
    if (!teste.abriu)
        throw FimDoPrograma(MensagemBaseNaoEncontrada(teste), teste.danificado);
    conexao.defineAcesso(AcessoSuite(CaminhoBaseDoAno(anosAntes)));
}

void Tdm::DataModuleCreate()
{
    Conexao->open();
    CADCLI = new TCadCli(Conexao, -1);
    const QString base = m_contexto.base.trimmed();
    // A blank base keeps the -1 given to CADCLI above. " 12 " is trimmed and selects 12, while
    // "12a" ends the program with a message.
    if (!base.isEmpty()) {
        bool ok = false;
        const int numero = base.toInt(&ok);
        if (!ok)
            throw FimDoPrograma(QStringLiteral("O número da base de dados informado (\"%1\") não é um número válido. O Sistema será finalizado.").arg(base));
        CADCLI->refreshConnection(numero);
    }
    // The heading's row is the entity's own: in a shared database CADCLI holds one per entity.
    const Entidade e = entidade();
    // Asked for only after refreshConnection, so that a base given in the user context decides the
    // entity, and set before cdsCliente is opened.
    sqlCliente->setSql(e.sqlLinha());
    for (TClientDataSet *cds : {cdsCliente, cdsLogo})
        cds->defineNumeroDB(e.numeroDB);
}

Entidade Tdm::entidade() const
{
    // Until DataModuleCreate has made CADCLI, the answer is a default Entidade.
    return CADCLI ? CADCLI->entidade() : Entidade {};
}

void Tdm::CaptionForm(QWidget *NameForm)
{
    if (NameForm)
        NameForm->setWindowTitle(VersaoPrograma());
}

void Tdm::SAVE_XML_DB(MemDataSet &CDS, const QString &ARQUIVO)
{
    m_documentos->SAVE_XML_DB(CDS, ARQUIVO);
}

void Tdm::LOAD_XML_DB(MemDataSet &CDS, const QString &ARQUIVO)
{
    m_documentos->LOAD_XML_DB(CDS, ARQUIVO);
}

bool Tdm::XML_DB_EXISTE(const QString &ARQUIVO)
{
    return m_documentos->XML_DB_EXISTE(ARQUIVO);
}

// Built anew for each publication, so it carries the entity and the vPublicaPortal of that moment.
ContextoPublicacao Tdm::contextoPublicacao() const
{
    ContextoPublicacao c;
    c.conexao = Conexao;
    c.entidade = entidade();
    c.codigoUsuario = m_contexto.codigo;
    c.nomeUsuario = m_contexto.nome;
    c.chaveCifra = ChaveCifra();
    c.vPublicaPortal = vPublicaPortal;
    // On the desktop a row held by another session is named after a short first wait, and
    // the user may give up or wait on (the configured wait each time).
    c.primeiraEspera = 3;
    c.log = LogPrograma;
    c.continuaAguardando = [](const QString &bloqueado) {
        // Only Sim keeps waiting; any other answer returns false and gives up.
        return CaixaMensagem::mostra(nullptr,
                                     QStringLiteral("O registro d%1 está bloqueado por outra sessão, que o alterou e ainda não confirmou.\r\r"
                                                    "Deseja continuar aguardando? (Não desiste da publicação.)")
                                         .arg(bloqueado),
                                     QStringLiteral("Aguardando registro bloqueado"), CaixaMensagem::Icone::Pergunta,
                                     CaixaMensagem::Sim | CaixaMensagem::Nao, CaixaMensagem::Nao)
               == CaixaMensagem::Sim;
    };
    return c;
}

bool Tdm::SALVA_WEB(const QString &Entidade, const QString &SIGLA, const QString &Titulo, const QString &PERIODO, Report &ppreport,
                    const QString &PGRUPO, const QString &PSUBGRUPO, const QString &ITEM)
{
    return PublicacaoWeb(contextoPublicacao()).SALVA_WEB(Entidade, SIGLA, Titulo, PERIODO, ppreport, PGRUPO, PSUBGRUPO, ITEM);
}
