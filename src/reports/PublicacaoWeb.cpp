#include "reports/PublicacaoWeb.h"

#include "data/CifraTexto.h"
#include "reports/ExportaPDF.h"
#include "reports/PontosAuditoria.h"
#include "quadros/Periodo.h"
#include "data/TFDQuery.h"
#include "platform/dataset/provider.h"
#include "diagnostics/caixamensagem.h"
#include "diagnostics/mostramensagem.h"
#include "diagnostics/tfrmappexception.h"
#include "platform/db/connection.h"
#include "platform/db/lockwait.h"
#include "platform/db/transaction.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace {
// Position (from 1) of the publication right among the user's permission flags.
constexpr int kDireitoPublicacao = 20;

// How a write of the row failed against another session's work.
enum class Disputa { Nenhuma, Conflito, Bloqueio };

// Classifies a failure by searching the server's message, ignoring case, so it depends on the
// English wording of these texts.
Disputa disputa(const Error &e)
{
    const QString t = e.message();
    // Tested before the conflict texts, so a message that contains both counts as a held lock and
    // not as something to retry at once.
    if (t.contains(QLatin1String("lock time-out"), Qt::CaseInsensitive))
        return Disputa::Bloqueio;
    // A key violation belongs here because it means another session inserted the same publication
    // first. The next attempt finds that row and updates it.
    static const char *const conflitos[] = {"update conflicts with concurrent update", "deadlock", "lock conflict",
                                            "violation of PRIMARY or UNIQUE KEY constraint"};
    for (const char *c : conflitos)
        if (t.contains(QLatin1String(c), Qt::CaseInsensitive))
            return Disputa::Conflito;
    return Disputa::Nenhuma;
}

// A publication that meets another one of the same key (both saw no row, or both changed
// it) starts again and updates the row the other left.
constexpr int kTentativas = 8;

bool existe(DbConnection &conexao, const QString &sql, const QString &nome)
{
    TFDQuery q(&conexao);
    q.setSql(sql);
    q.setParam(QStringLiteral("NOME"), nome);
    q.open();
    const bool achou = q.asInteger(QStringLiteral("N")) > 0;
    q.close();
    return achou;
}

bool indiceExiste(DbConnection &conexao)
{
    return existe(conexao, QStringLiteral("SELECT COUNT(*) AS N FROM RDB$INDICES WHERE RDB$INDEX_NAME = :NOME"),
                  PublicacaoWeb::NomeIndiceAntigo());
}

bool travaExiste(DbConnection &conexao)
{
    return existe(conexao, QStringLiteral("SELECT COUNT(*) AS N FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NOME"),
                  PublicacaoWeb::NomeTabelaTrava());
}

// The lock of the publications, taken in the transaction that looks the row up and
// writes it. Held by another publication, it waits (within the connection's lock wait);
// a publication that waited while the other committed starts again and finds the row the
// other left.
struct VezDeOutraPublicacao {};

// Answers whether its one row had to be put back.
bool tomaTrava(DbConnection &conexao)
{
    try {
        TFDQuery q(&conexao);
        q.setSql(QStringLiteral("SELECT ID FROM %1 WHERE ID = 1 WITH LOCK").arg(PublicacaoWeb::NomeTabelaTrava()));
        q.open();
        const bool temLinha = !q.eof();
        q.close();
        // Its one row was removed by hand: put back, it locks all the same.
        if (!temLinha)
            conexao.execute(QStringLiteral("INSERT INTO %1 (ID) VALUES (1)").arg(PublicacaoWeb::NomeTabelaTrava()));
        return !temLinha;
    } catch (const Error &e) {
        if (disputa(e) == Disputa::Conflito)
            throw VezDeOutraPublicacao{};
        throw;
    }
}
} // namespace

bool PublicacaoWeb::PreparaPublicacoes(DbConnection &conexao, TdmNewLog *log, const QString &usuario)
{
    // Several first publications at once: the one that loses a race looks again.
    for (int vez = 0; vez < 10; ++vez) {
        try {
            if (indiceExiste(conexao)) {
                // Left by older versions of this program over the whole shared table, it
                // made other programs' own repeated publications fail: it goes.
                {
                    TransactionGuard transacao(conexao);
                    conexao.executeDirect(QStringLiteral("DROP INDEX ") + NomeIndiceAntigo());
                    transacao.commit();
                }
                AuditaPublicacaoWeb(log, usuario, QStringLiteral("ÍNDICE %1 DA TABELA TAB_TRANSP_WEB REMOVIDO").arg(NomeIndiceAntigo()),
                                    QString(), QString());
            }
            if (!travaExiste(conexao)) {
                {
                    TransactionGuard transacao(conexao);
                    conexao.executeDirect(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL, CONSTRAINT PK_%1 PRIMARY KEY (ID))")
                                              .arg(NomeTabelaTrava()));
                    transacao.commit();
                }
                // Audited as soon as it exists: another publication may put its row in first.
                AuditaPublicacaoWeb(log, usuario,
                                    QStringLiteral("TABELA %1 CRIADA (UMA LINHA) PARA ORDENAR AS PUBLICAÇÕES").arg(NomeTabelaTrava()),
                                    QString(), QString());
                try {
                    TransactionGuard transacao(conexao);
                    conexao.execute(QStringLiteral("INSERT INTO %1 (ID) VALUES (1)").arg(NomeTabelaTrava()));
                    transacao.commit();
                } catch (const Error &e) {
                    // The row another publication put in serves as well.
                    if (disputa(e) != Disputa::Conflito)
                        throw;
                }
            }
            return true;
        } catch (const Error &) {
            // Another publication doing the same at the same time: look again.
            QThread::msleep(100);
        }
    }
    // Without the right to create it, publications go on as older versions did, unordered.
    try {
        return travaExiste(conexao);
    } catch (const Error &) {
        return false;
    }
}

// An exercise that is not a number fails without asking the period. Surrounding blanks are
// accepted, so " 2024 " is read as 2024.
bool PeriodoPublicacaoConfere(const Periodo &periodo, const QString &Exercicio)
{
    bool ok = false;
    const int ano = Exercicio.trimmed().toInt(&ok);
    return ok && periodo.datasDaReferencia(ano);
}

QString MensagemPeriodoPublicacao()
{
    return QStringLiteral("Atenção!\rO relatório não será publicado no Portal Transparência Web.\r"
                          "As datas informadas não estão em acordo com o trimestre selecionado.");
}

// Returns normally when the dates fit. Otherwise it informs the user and throws Abort, so the code
// after the call does not run.
void VerificaPeriodoPublicacao(const Periodo &periodo, const QString &Exercicio)
{
    if (PeriodoPublicacaoConfere(periodo, Exercicio))
        return;
    MostraMensagem(MensagemPeriodoPublicacao(), mtInformation, CaixaMensagem::Ok);
    throw Abort();
}

PublicacaoWeb::PublicacaoWeb(ContextoPublicacao contexto) : m_contexto(std::move(contexto)) {}

// Builds the DB condition, with `TPFILTRO` as the word that joins it ("WHERE" or "AND"). It is
// empty for an entity that is not shared, so the parameter DB must be bound under the same
// compartilhada() test. The blanks at both ends let it be pasted between other clauses.
QString PublicacaoWeb::filtro(const QString &TPFILTRO) const
{
    if (!m_contexto.entidade.compartilhada())
        return QString();
    return QStringLiteral(" %1 DB = :DB ").arg(TPFILTRO);
}

// Checks in order the connection, the entity's switch, the user code and the user's flag, and
// returns the first refusal. An exception on the way becomes ErroNaVerificacao, so a failed query
// never grants the right.
RecusaPublicacao PublicacaoWeb::VerificaPermissao() const
{
    if (!m_contexto.conexao)
        return RecusaPublicacao::ErroNaVerificacao;
    try {
        TFDQuery q(m_contexto.conexao);
        q.setSql(QStringLiteral("SELECT TRANSP_WEB FROM CADCLI ") + filtro(QStringLiteral("WHERE")));
        if (m_contexto.entidade.compartilhada())
            q.setParam(QStringLiteral("DB"), numeroDB());
        q.open();
        // No CADCLI row, or any value other than exactly "S", counts as switched off.
        const bool ligada = !q.eof() && q.asString(QStringLiteral("TRANSP_WEB")) == QLatin1String("S");
        q.close();
        if (!ligada)
            return RecusaPublicacao::EntidadeNaoPublica;

        // Without a user code there is nobody to look up, so the second query is skipped.
        if (m_contexto.codigoUsuario.trimmed().isEmpty())
            return RecusaPublicacao::UsuarioSemDireito;
        q.setSql(QStringLiteral("SELECT CODIGO, PERMISSAO FROM SENHA WHERE CODIGO = :CODIGO ") + filtro(QStringLiteral("AND")));
        // The code is compared in its enciphered form, which requires that the same code and key
        // give the same text as the one stored.
        q.setParam(QStringLiteral("CODIGO"), CifraTexto::Cifra(m_contexto.codigoUsuario, m_contexto.chaveCifra));
        if (m_contexto.entidade.compartilhada())
            q.setParam(QStringLiteral("DB"), numeroDB());
        q.open();
        if (q.eof())
            return RecusaPublicacao::UsuarioSemDireito;
        // A permission string that does not decipher grants nothing.
        const std::optional<QString> permissao = CifraTexto::Decifra(q.asString(QStringLiteral("PERMISSAO")), m_contexto.chaveCifra);
        // The length is tested before at(), which must not be called beyond the end. The flag
        // counts from 1, so flag 20 is index 19: a string of 19 characters is refused, one of 20
        // is granted if its last is 'S'.
        if (!permissao || permissao->size() < kDireitoPublicacao || permissao->at(kDireitoPublicacao - 1) != QLatin1Char('S'))
            return RecusaPublicacao::UsuarioSemDireito;
        return RecusaPublicacao::Nenhuma;
    } catch (const std::exception &) {
        return RecusaPublicacao::ErroNaVerificacao;
    }
}

QString TextoOfertaPublicacao(const std::optional<ContextoPublicacao> &contexto, const Periodo &periodo)
{
    if (!contexto)
        return QString();
    const QString nao = QStringLiteral("Não será oferecido para publicação: ");
    if (!periodo.temReferencia())
        return nao + QStringLiteral("o período foi informado só por datas (para publicar, escolha o trimestre ou quadrimestre de referência).");
    if (!PeriodoPublicacaoConfere(periodo, contexto->entidade.exercicio))
        return nao + QStringLiteral("as datas não são as do período de referência escolhido.");
    switch (PublicacaoWeb(*contexto).VerificaPermissao()) {
    case RecusaPublicacao::EntidadeNaoPublica:
        return nao + QStringLiteral("a entidade não publica no Portal da Transparência.");
    case RecusaPublicacao::UsuarioSemDireito:
        return nao + QStringLiteral("o usuário não tem permissão para publicar no Portal da Transparência.");
    case RecusaPublicacao::ErroNaVerificacao:
        return nao + QStringLiteral("não foi possível verificar a permissão de publicação.");
    case RecusaPublicacao::Nenhuma:
        break;
    }
    return QStringLiteral("Ao fechar a visualização, será oferecida a publicação no Portal da Transparência.");
}

bool PublicacaoWeb::SALVA_WEB(const QString &Entidade, const QString &SIGLA, const QString &Titulo, const QString &PERIODO, Report &ppreport,
                              const QString &PGRUPO, const QString &PSUBGRUPO, const QString &ITEM, const QString &aviso)
{
    if (!PodePublicarWeb())
        return false;
    if (!m_contexto.vPublicaPortal
        && CaixaMensagem::mostra(nullptr,
                                 (aviso.isEmpty() ? QString() : aviso + QStringLiteral("\r\r"))
                                     + QStringLiteral("Deseja publicar ou republicar esse relatório no Portal da Transparência?"),
                                 QStringLiteral("PUBLICAR WEB ?"), CaixaMensagem::Icone::Pergunta, CaixaMensagem::Sim | CaixaMensagem::Nao,
                                 CaixaMensagem::Nao)
               != CaixaMensagem::Sim)
        return false;
    const QString entidade = !Entidade.isEmpty() ? Entidade : m_contexto.entidade.empresa;
    return PublicaRelatorioWeb(m_contexto.entidade.exercicio, entidade, PGRUPO, PSUBGRUPO, SIGLA, Titulo, PERIODO, QString(), &ppreport, ITEM);
}

bool PublicacaoWeb::PublicaRelatorioWeb(const QString &Exercicio, const QString &Entidade, const QString &Grupo, const QString &Subgrupo,
                                        const QString &Sigla, const QString &Titulo, const QString &Periodo, const QString &Arquivo,
                                        Report *Relatorio, const QString &Item)
{
    try {
        // The report goes to a private temporary folder, removed on every way out: the
        // program's own folder is not writable once installed.
        QTemporaryDir temporaria;
        QString pdf = Arquivo;
        if (pdf.isEmpty()) {
            if (!temporaria.isValid())
                throw Error(QStringLiteral("Não foi possível criar a pasta temporária do PDF: %1").arg(temporaria.errorString()));
            if (!Relatorio)
                throw Error(QStringLiteral("Nenhum relatório para publicar."));
            pdf = temporaria.filePath(QStringLiteral("publicacao.pdf"));
            ExportaPDF(*Relatorio, QStringLiteral("PDF"), pdf);
        }
        QFile arquivo(pdf);
        if (!arquivo.exists())
            return true;
        if (!arquivo.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(pdf, arquivo.errorString()));
        const QByteArray bytes = arquivo.readAll();
        arquivo.close();
        gravaLinha(Exercicio, Entidade, Grupo, Subgrupo, Sigla, Titulo, Periodo, Item, bytes);
        AuditaPublicacaoWeb(m_contexto.log, m_contexto.nomeUsuario, QStringLiteral("PUBLICAÇÃO NO PORTAL DA TRANSPARÊNCIA: ") + Titulo, Sigla, Periodo);
        return true;
    } catch (const std::exception &e) {
        // The engine's English (a read-only database, a full disk ...) reaches the user in Portuguese.
        CaixaMensagem::mostra(nullptr, QStringLiteral("O seguinte erro ocorreu:") + TextoComTraducaoMotor(e), QCoreApplication::applicationName(),
                              CaixaMensagem::Icone::Nenhum, CaixaMensagem::Ok);
    }
    return false;
}

void PublicacaoWeb::gravaLinha(const QString &Exercicio, const QString &Entidade, const QString &Grupo, const QString &Subgrupo,
                               const QString &Sigla, const QString &Titulo, const QString &Periodo, const QString &Item, const QByteArray &pdf)
{
    if (!m_contexto.conexao)
        throw Error(QStringLiteral("Sem conexão com o banco de dados."));
    DbConnection &conexao = *m_contexto.conexao;
    const bool ordenada = PreparaPublicacoes(conexao, m_contexto.log, m_contexto.nomeUsuario);
    QList<qint64> outras;
    const int esperaConexao = conexao.params().lockTimeoutSeconds;
    // The connection's own wait comes back on every way out of an attempt.
    struct EsperaDaTentativa {
        DbConnection &conexao;
        int original;
        ~EsperaDaTentativa() { conexao.params().lockTimeoutSeconds = original; }
    };
    // The short first wait holds until the user has been asked about the held row.
    const bool primeiraFase = m_contexto.primeiraEspera > 0 && (esperaConexao == 0 || m_contexto.primeiraEspera < esperaConexao);
    // One limit for all the attempts of a wait: each is given what is left of it.
    LockWaitBudget prazo(primeiraFase ? m_contexto.primeiraEspera : esperaConexao);
    int conflitos = 0;
    // The lock still held when the wait is spent: the user may wait once more, or it gives up.
    const auto desisteOuAguarda = [&]() {
        const QString bloqueado = QStringLiteral("a publicação de %1, período \"%2\", no Portal da Transparência (tabela TAB_TRANSP_WEB)")
                                      .arg(Sigla, Periodo);
        if (m_contexto.continuaAguardando && m_contexto.continuaAguardando(bloqueado)) {
            prazo = LockWaitBudget(esperaConexao);
            conflitos = 0;
            return;
        }
        throw Error(QStringLiteral("O registro d%1 está bloqueado por outra sessão, que o alterou e ainda não "
                                   "confirmou; a publicação desistiu após %2 segundo(s) de espera. Tente de novo "
                                   "quando a outra sessão terminar.")
                        .arg(bloqueado)
                        .arg(prazo.seconds()));
    };
    for (;;) {
        const EsperaDaTentativa restaura{conexao, esperaConexao};
        conexao.params().lockTimeoutSeconds = prazo.nextWait();
        try {
            // The lock, the lookup and the write in one transaction.
            TransactionGuard transacao(conexao);
            const bool linhaDaTravaReposta = ordenada && tomaTrava(conexao);
            outras = gravaLinhaUmaVez(Exercicio, Entidade, Grupo, Subgrupo, Sigla, Titulo, Periodo, Item, pdf);
            transacao.commit();
            if (linhaDaTravaReposta)
                AuditaPublicacaoWeb(m_contexto.log, m_contexto.nomeUsuario,
                                    QStringLiteral("LINHA DA TABELA %1 REPOSTA").arg(NomeTabelaTrava()), QString(), QString());
            avisaRepetidas(outras, Sigla, Periodo);
            return;
        } catch (const VezDeOutraPublicacao &) {
            // The server words a wait on the lock that ran out as it words a turn that ended:
            // with the wait spent, the lock is still held (a session that never lets go would
            // otherwise be waited for without end).
            if (prazo.exhausted()) {
                desisteOuAguarda();
                continue;
            }
            // Another publication went first and committed: its row is found this time, and
            // the wait for it is over.
            prazo = LockWaitBudget(prazo.seconds());
            continue;
        } catch (const Error &e) {
            // The server words a wait that ran out as it words a conflict, and may end a wait
            // up to a second early: a conflict once the limit is spent, or one that comes back
            // on every attempt under a limited wait, is the other session's lock still held.
            // A true conflict (the other session committed) is gone on the next attempt,
            // which reads the row again.
            Disputa d = disputa(e);
            if (d == Disputa::Conflito) {
                ++conflitos;
                if (prazo.limited() && (prazo.exhausted() || conflitos >= kTentativas))
                    d = Disputa::Bloqueio;
            } else if (d == Disputa::Bloqueio && !prazo.exhausted() && conflitos < kTentativas) {
                // A wait the server ended before the limit: the rest of it.
                ++conflitos;
                d = Disputa::Conflito;
            }
            switch (d) {
            case Disputa::Conflito:
                if (conflitos < kTentativas)
                    continue;
                throw;
            case Disputa::Bloqueio:
                desisteOuAguarda();
                continue;
            case Disputa::Nenhuma:
                throw;
            }
        }
    }
}

void PublicacaoWeb::avisaRepetidas(const QList<qint64> &outras, const QString &Sigla, const QString &Periodo)
{
    if (outras.size() < 2)
        return;
    QStringList codigos;
    for (qsizetype i = 1; i < outras.size(); ++i)
        codigos << QString::number(outras.at(i));
    CaixaMensagem::mostra(nullptr,
                          QStringLiteral("Aviso: a tabela TAB_TRANSP_WEB tem mais de uma linha da publicação de %1, período \"%2\"; foi "
                                         "atualizada a de CODIGO %3 e ficaram como estavam as de CODIGO %4, deixadas por versões "
                                         "anteriores do programa.")
                              .arg(Sigla, Periodo, QString::number(outras.constFirst()), codigos.join(QStringLiteral(", "))),
                          QCoreApplication::applicationName(), CaixaMensagem::Icone::Aviso, CaixaMensagem::Ok);
}

QList<qint64> PublicacaoWeb::gravaLinhaUmaVez(const QString &Exercicio, const QString &Entidade, const QString &Grupo,
                                              const QString &Subgrupo, const QString &Sigla, const QString &Titulo,
                                              const QString &Periodo, const QString &Item, const QByteArray &pdf)
{
    TFDQuery SQLTAB_TRANSP_WEB(m_contexto.conexao);
    // The row of the same period first, then one that has none yet.
    SQLTAB_TRANSP_WEB.setSql(QStringLiteral("SELECT * FROM TAB_TRANSP_WEB WHERE EXERCICIO = :EXERCICIO AND ENTIDADE = :ENTIDADE "
                                            "AND GRUPO = :GRUPO AND SUBGRUPO = :SUBGRUPO AND CODIGOREL = :CODIGOREL "
                                            "AND (PERIODO = :PERIODO OR PERIODO IS NULL) ")
                             + filtro(QStringLiteral("AND")) + QStringLiteral(" ORDER BY CASE WHEN PERIODO IS NULL THEN 1 ELSE 0 END, CODIGO"));
    DataSetProvider DSPTAB_TRANSP_WEB(&SQLTAB_TRANSP_WEB);
    DSPTAB_TRANSP_WEB.setTableName(QStringLiteral("TAB_TRANSP_WEB"));
    MemDataSet DSTABWEB;
    DSPTAB_TRANSP_WEB.attach(DSTABWEB);
    const QVariantMap chave = {{QStringLiteral("EXERCICIO"), Exercicio}, {QStringLiteral("ENTIDADE"), Entidade},
                               {QStringLiteral("GRUPO"), Grupo},         {QStringLiteral("SUBGRUPO"), Subgrupo},
                               {QStringLiteral("CODIGOREL"), Sigla},     {QStringLiteral("PERIODO"), Periodo}};
    for (auto it = chave.cbegin(); it != chave.cend(); ++it)
        DSTABWEB.params().insert(it.key(), it.value());
    if (m_contexto.entidade.compartilhada())
        DSTABWEB.params().insert(QStringLiteral("DB"), numeroDB());
    DSTABWEB.open();
    const bool temPk = DSTABWEB.findField(QStringLiteral("PK_TAB_TRANSP_WEB")) != nullptr;
    DSTABWEB.fieldByName(temPk ? QStringLiteral("PK_TAB_TRANSP_WEB") : QStringLiteral("CODIGO"))->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);

    // The rows of the key: the first is written, the others (repeated by older versions)
    // are left as they are.
    QList<qint64> daChave;
    for (DSTABWEB.first(); !DSTABWEB.eof(); DSTABWEB.next())
        daChave << DSTABWEB.value(QStringLiteral("CODIGO")).toLongLong();
    if (!DSTABWEB.isEmpty()) {
        DSTABWEB.first();
        DSTABWEB.edit();
    } else {
        DSTABWEB.append();
        DSTABWEB.setValue(QStringLiteral("CODIGO"), 0);
        if (temPk)
            DSTABWEB.setValue(QStringLiteral("PK_TAB_TRANSP_WEB"), qint64(-1));
        if (DSTABWEB.findField(QStringLiteral("DB")))
            DSTABWEB.setValue(QStringLiteral("DB"), numeroDB());
    }
    DSTABWEB.setValue(QStringLiteral("EXERCICIO"), Exercicio);
    DSTABWEB.setValue(QStringLiteral("GRUPO"), Grupo);
    DSTABWEB.setValue(QStringLiteral("SUBGRUPO"), Subgrupo);
    DSTABWEB.setValue(QStringLiteral("RELATORIO"), Titulo);
    DSTABWEB.setValue(QStringLiteral("CODIGOREL"), Sigla);
    if (!Item.isEmpty())
        DSTABWEB.setValue(QStringLiteral("ITEM"), Item);
    if (!Periodo.isEmpty())
        DSTABWEB.setValue(QStringLiteral("PERIODO"), Periodo);
    if (!Entidade.isEmpty())
        DSTABWEB.setValue(QStringLiteral("ENTIDADE"), Entidade);
    DSTABWEB.setValue(QStringLiteral("PDF"), pdf);
    DSTABWEB.post();
    // One change, in the caller's transaction: refused, it leaves the table as it was.
    QString erro;
    if (saveDataSet(DSTABWEB, DSPTAB_TRANSP_WEB, JoinedTransaction(*m_contexto.conexao), &erro) > 0)
        throw DatabaseError(erro);
    return daChave;
}

// Lists what is published for one exercise, ordered by report code and period. Errors go to the
// caller, unlike in VerificaPermissao.
QList<PublicacaoWeb::Publicado> PublicacaoWeb::Publicados(const QString &Exercicio) const
{
    QList<Publicado> lista;
    TFDQuery q(m_contexto.conexao);
    // The server measures the PDF, so the documents themselves are not transferred just to show
    // their size.
    q.setSql(QStringLiteral("SELECT CODIGOREL, PERIODO, RELATORIO, OCTET_LENGTH(PDF) AS TAMANHO FROM TAB_TRANSP_WEB WHERE EXERCICIO = :EXERCICIO ")
             + filtro(QStringLiteral("AND")) + QStringLiteral(" ORDER BY CODIGOREL, PERIODO"));
    q.setParam(QStringLiteral("EXERCICIO"), Exercicio);
    if (m_contexto.entidade.compartilhada())
        q.setParam(QStringLiteral("DB"), numeroDB());
    q.open();
    // A row whose PDF is null has a null length, which toLongLong() turns into 0.
    for (; !q.eof(); q.next())
        lista << Publicado{q.asString(QStringLiteral("CODIGOREL")), q.asString(QStringLiteral("PERIODO")), q.asString(QStringLiteral("RELATORIO")),
                           q.value(QStringLiteral("TAMANHO")).toLongLong()};
    return lista;
}
