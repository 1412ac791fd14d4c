#include "data/DocumentosXmlDB.h"

#include "data/TFDQuery.h"
#include "platform/dataset/datapacket.h"
#include "platform/db/connection.h"
#include "platform/errors.h"
#include "platform/files/filedoor.h"

#include <QDateTime>
#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kNome = QStringLiteral("NOMEARQUIVO");
const QString kArquivo = QStringLiteral("ARQUIVO");

QString motivo(const DataPacketError &e)
{
    switch (e.reason()) {
    case DataPacketError::Reason::NotXml: return QStringLiteral("não é um documento XML legível");
    case DataPacketError::Reason::NotDataPacket: return QStringLiteral("não é um pacote de dados (DATAPACKET) com campos");
    case DataPacketError::Reason::BadField: return QStringLiteral("tem um campo de tipo desconhecido");
    case DataPacketError::Reason::BadValue: return QStringLiteral("tem um valor que não cabe no tipo do seu campo");
    }
    return QString();
}

// Where the folder part of a path ends: either separator, since the year folder may be
// written the suite's way.
qsizetype fimDaPasta(const QString &caminho)
{
    return std::max(caminho.lastIndexOf(QLatin1Char('/')), caminho.lastIndexOf(QLatin1Char('\\')));
}

// How many names with a counter are tried before giving up on a folder full of copies.
constexpr int kVezesNome = 10000;

// Closes the documents' dataset on every way out of an operation.
struct FechaAoSair {
    MemDataSet &ds;
    ~FechaAoSair() { ds.close(); }
};
} // namespace

DocumentosXmlDB::DocumentosXmlDB(DbConnection *conexao)
    : m_conexao(conexao), sqlXML_DB(std::make_unique<TFDQuery>(conexao))
{
    sqlXML_DB->setSql(QStringLiteral("select * from XMLFORFILES where NOMEARQUIVO = :NOME"));
    dspXML_DB.setQuery(sqlXML_DB.get());
    dspXML_DB.setTableName(QStringLiteral("XMLFORFILES"));
    dspXML_DB.setUpdateMode(UpdateMode::WhereKeyOnly);
    dspXML_DB.attach(cdsXML_DB);
}

DocumentosXmlDB::~DocumentosXmlDB() = default;

QString DocumentosXmlDB::NomeDocumento(const QString &ARQUIVO)
{
    return ARQUIVO.mid(fimDaPasta(ARQUIVO) + 1).toUpper();
}

void DocumentosXmlDB::selecionaDocumento(const QString &ARQUIVO)
{
    cdsXML_DB.close();
    cdsXML_DB.params().insert(QStringLiteral("NOME"), NomeDocumento(ARQUIVO));
    cdsXML_DB.open();
    // The provider updates by the document's name only.
    if (MemField *nome = cdsXML_DB.findField(kNome))
        nome->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
}

void DocumentosXmlDB::aplicaAlteracoes()
{
    QString erro;
    if (saveDataSet(cdsXML_DB, dspXML_DB, *m_conexao, &erro) > 0) {
        cdsXML_DB.cancelUpdates();
        throw DatabaseError(erro);
    }
}

void DocumentosXmlDB::gravaDocumento(const QString &ARQUIVO, const QByteArray &bytes)
{
    FechaAoSair fecha{cdsXML_DB};
    selecionaDocumento(ARQUIVO);
    if (cdsXML_DB.isEmpty()) {
        cdsXML_DB.append();
        cdsXML_DB.setValue(kNome, NomeDocumento(ARQUIVO));
    } else {
        cdsXML_DB.edit();
    }
    cdsXML_DB.setValue(kArquivo, bytes);
    cdsXML_DB.post();
    aplicaAlteracoes();
}

QString DocumentosXmlDB::arquivoLegado(const QString &ARQUIVO)
{
    const qsizetype fim = fimDaPasta(ARQUIVO);
    if (fim < 0)
        return QString();
    const QString nome = ARQUIVO.mid(fim + 1);
    const QDir pasta(ARQUIVO.left(fim + 1));
    if (nome.isEmpty() || !pasta.exists())
        return QString();
    // Whatever stands under the name is found (a FIFO or a device too), so that the
    // reading refuses it in words rather than passing it by.
    if (QFileInfo::exists(pasta.filePath(nome)))
        return pasta.filePath(nome);
    // Files copied from the desktop platform may differ in case only.
    const QStringList itens = pasta.entryList(QDir::Files | QDir::System);
    for (const QString &item : itens)
        if (item.compare(nome, Qt::CaseInsensitive) == 0)
            return pasta.filePath(item);
    return QString();
}

QString DocumentosXmlDB::renomeiaArquivoLegado(const QString &caminho)
{
    const QFileInfo info(caminho);
    // An earlier import's file keeps its name: this one takes the next free one (the
    // rename never replaces a file).
    for (int vez = 1; vez <= kVezesNome; ++vez) {
        const QString destino = info.dir().filePath(NomeImportado(info.fileName(), vez));
        try {
            if (renameWithoutReplacing(caminho, destino))
                return destino;
        } catch (const Error &) {
            // Left under its name: the document is in the database all the same.
            return QString();
        }
    }
    return QString();
}

QByteArray DocumentosXmlDB::documentoGravado(const QString &ARQUIVO)
{
    FechaAoSair fecha{cdsXML_DB};
    selecionaDocumento(ARQUIVO);
    return cdsXML_DB.isEmpty() ? QByteArray() : cdsXML_DB.value(kArquivo).toByteArray();
}

void DocumentosXmlDB::importaArquivoLegado(const QString &ARQUIVO)
{
    const QString caminho = arquivoLegado(ARQUIVO);
    if (caminho.isEmpty())
        return;
    ImportacaoLegada importacao;
    importacao.arquivo = caminho;
    try {
        tentaImportarArquivoLegado(ARQUIVO, caminho, importacao);
    } catch (const DocumentoXmlInvalido &e) {
        // The junk stays where it is and the stored document stands: the signatures of a
        // report do not depend on what lies in the year folder.
        importacao.recusa = e.message() + QStringLiteral(" Foram usadas as definições gravadas no banco de dados.");
        importacao.copiaAnterior.clear();
    }
    m_importacao = importacao;
}

void DocumentosXmlDB::tentaImportarArquivoLegado(const QString &ARQUIVO, const QString &caminho, ImportacaoLegada &importacao)
{
    // Only a regular file of a document's size is read: a device or a FIFO under the
    // legacy name stays where it is, unopened.
    QByteArray bytes;
    try {
        bytes = readUserFile(caminho, LimiteDocumento, QStringLiteral("o arquivo"));
    } catch (const Error &e) {
        throw DocumentoXmlInvalido(NomeDocumento(ARQUIVO), e.message() + QStringLiteral(" Ele não foi importado para o banco de dados."));
    }
    // A file that is no data packet would replace a good stored document: it stays where it
    // is, untouched.
    MemDataSet prova;
    try {
        DataPacket::read(prova, bytes);
    } catch (const DataPacketError &e) {
        throw DocumentoXmlInvalido(NomeDocumento(ARQUIVO),
                                   QStringLiteral("O arquivo \"%1\" %2 e não foi importado para o banco de dados.")
                                       .arg(QDir::toNativeSeparators(caminho), motivo(e)));
    }
    // The document it replaces stays recoverable: its bytes are written beside the file
    // first, as a new file (a copy of an earlier import within the same second keeps its
    // own), and nothing is imported when they cannot be.
    const QByteArray anterior = documentoGravado(ARQUIVO);
    if (!anterior.isEmpty()) {
        const QFileInfo info(caminho);
        const QDateTime agora = QDateTime::currentDateTime();
        try {
            for (int vez = 1; importacao.copiaAnterior.isEmpty(); ++vez) {
                if (vez > kVezesNome)
                    throw Error(QStringLiteral("Há cópias demais com o nome \"%1\".").arg(NomeSubstituido(info.fileName(), agora)));
                const QString nome = info.dir().filePath(NomeSubstituido(info.fileName(), agora, vez));
                if (writeNewFile(nome, anterior))
                    importacao.copiaAnterior = nome;
            }
        } catch (const Error &e) {
            throw DocumentoXmlInvalido(NomeDocumento(ARQUIVO),
                                       QStringLiteral("O arquivo \"%1\" não foi importado para o banco de dados: o documento gravado que ele "
                                                      "substituiria não pôde ser guardado antes. %2")
                                           .arg(QDir::toNativeSeparators(caminho), e.message()));
        }
    }
    gravaDocumento(ARQUIVO, bytes);
    // Renamed only once the table holds it, so a failed import is tried again next time.
    importacao.importadoComo = renomeiaArquivoLegado(caminho);
}

QString DocumentosXmlDB::NomeSubstituido(const QString &nomeArquivo, const QDateTime &quando, int vez)
{
    QString carimbo = quando.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (vez > 1)
        carimbo += QLatin1Char('-') + QString::number(vez);
    return QStringLiteral("_SUBSTITUIDO_") + carimbo + QLatin1Char('_') + nomeArquivo;
}

QString DocumentosXmlDB::NomeImportado(const QString &nomeArquivo, int vez)
{
    return vez > 1 ? QStringLiteral("_IMPORTADO_%1_").arg(vez) + nomeArquivo : NomeImportado(nomeArquivo);
}

std::optional<ImportacaoLegada> DocumentosXmlDB::tomaImportacao()
{
    std::optional<ImportacaoLegada> importacao = std::move(m_importacao);
    m_importacao.reset();
    return importacao;
}

void DocumentosXmlDB::SAVE_XML_DB(MemDataSet &CDS, const QString &ARQUIVO)
{
    if (!CDS.active())
        return;
    if (CDS.state() == MemDataSet::State::Edit || CDS.state() == MemDataSet::State::Insert)
        CDS.post();
    if (CDS.isEmpty())
        return;
    CDS.mergeChangeLog();
    gravaDocumento(ARQUIVO, DataPacket::write(CDS));
    const QString legado = arquivoLegado(ARQUIVO);
    if (!legado.isEmpty())
        renomeiaArquivoLegado(legado);
}

void DocumentosXmlDB::LOAD_XML_DB(MemDataSet &CDS, const QString &ARQUIVO)
{
    importaArquivoLegado(ARQUIVO);
    FechaAoSair fecha{cdsXML_DB};
    selecionaDocumento(ARQUIVO);
    if (cdsXML_DB.isEmpty())
        return;
    try {
        DataPacket::read(CDS, cdsXML_DB.value(kArquivo).toByteArray());
    } catch (const DataPacketError &e) {
        throw DocumentoXmlInvalido(NomeDocumento(ARQUIVO), QStringLiteral("O documento \"%1\" gravado no banco de dados (tabela XMLFORFILES) %2.")
                                                               .arg(NomeDocumento(ARQUIVO), motivo(e)));
    }
}

bool DocumentosXmlDB::XML_DB_EXISTE(const QString &ARQUIVO)
{
    importaArquivoLegado(ARQUIVO);
    FechaAoSair fecha{cdsXML_DB};
    selecionaDocumento(ARQUIVO);
    return !cdsXML_DB.isEmpty();
}
