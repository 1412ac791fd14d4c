#pragma once
// Named XML documents kept in the suite's table XMLFORFILES (one row per document, the
// name upper-cased as its key), and the files of the same names that older versions kept
// in the exercise's year folder: such a file is taken into the table on first use and
// renamed "_IMPORTADO_" + its name, so it is taken once; the document it replaces is kept
// beside it as "_SUBSTITUIDO_<AAAAMMDD-HHMMSS>_" + its name. Neither name ever replaces a
// file: when it is taken, a counter tells the new one apart. A legacy file that cannot be
// taken in (not a regular file, too big, no data packet) is left where it is and the stored
// document is used as before; the refusal is handed on to be said.
//
// A document is a dataset saved as an XML data packet. `ARQUIVO` is a file path whose
// file-name part names the document and whose folder is where a legacy file would lie.
#include "platform/dataset/memdataset.h"
#include "platform/dataset/provider.h"
#include "platform/errors.h"

#include <QString>
#include <memory>
#include <optional>

class QDateTime;

class DbConnection;
class TFDQuery;

// A stored document (or a legacy file) that is not a data packet. The message says, in
// Portuguese, which document and what is wrong with it.
class DocumentoXmlInvalido : public Error {
public:
    DocumentoXmlInvalido(QString documento, QString mensagem) : Error(std::move(mensagem)), m_documento(std::move(documento)) {}
    const QString &documento() const { return m_documento; }
    QString className() const override { return QStringLiteral("DocumentoXmlInvalido"); }

private:
    QString m_documento;
};

// A legacy file met on the way: where it was, the name it has now (empty when it could
// not be renamed), and where the document it replaced was written (empty when there was
// none stored). `recusa` is why it was not taken in (empty when it was): the file is then
// where it was and the stored document stands.
struct ImportacaoLegada {
    QString arquivo;
    QString importadoComo;
    QString copiaAnterior;
    QString recusa;
};

class DocumentosXmlDB {
public:
    explicit DocumentosXmlDB(DbConnection *conexao);
    ~DocumentosXmlDB();
    DocumentosXmlDB(const DocumentosXmlDB &) = delete;
    DocumentosXmlDB &operator=(const DocumentosXmlDB &) = delete;

    // Stores `CDS` (posted, its change log merged) as the document; nothing when it holds
    // no record. Then renames a legacy file of that name, if there is one (a failed
    // rename is ignored). Throws DatabaseError when the database refused the write
    // (nothing was stored then).
    void SAVE_XML_DB(MemDataSet &CDS, const QString &ARQUIVO);
    // Loads the document into `CDS`, replacing its fields and rows; leaves `CDS` as it was
    // when there is no document. Throws DocumentoXmlInvalido when the stored document is
    // not a data packet (`CDS` unchanged).
    void LOAD_XML_DB(MemDataSet &CDS, const QString &ARQUIVO);
    bool XML_DB_EXISTE(const QString &ARQUIVO);

    // The document's name: the file-name part of `ARQUIVO`, upper-cased.
    static QString NomeDocumento(const QString &ARQUIVO);
    // The name a legacy file takes once it has been taken into the table.
    static QString NomeImportado(const QString &nomeArquivo) { return QStringLiteral("_IMPORTADO_") + nomeArquivo; }
    // The name, beside the legacy file, under which the stored document it replaces is
    // kept: "_SUBSTITUIDO_<AAAAMMDD-HHMMSS>_" + the file's name; from the second try
    // (`vez` 2, 3 ...) "_SUBSTITUIDO_<AAAAMMDD-HHMMSS>-<vez>_" + the name.
    static QString NomeSubstituido(const QString &nomeArquivo, const QDateTime &quando, int vez = 1);
    // "_IMPORTADO_" + the name, and from the second try "_IMPORTADO_<vez>_" + the name.
    static QString NomeImportado(const QString &nomeArquivo, int vez);
    // The largest legacy file read: a document of signatures is a few kilobytes.
    static constexpr qint64 LimiteDocumento = 4 * 1024 * 1024;

    // The legacy import (or refusal) that the last operations made, once: whoever shows
    // and audits it takes it (the data layer neither shows nor audits).
    std::optional<ImportacaoLegada> tomaImportacao();

    MemDataSet cdsXML_DB;

private:
    void selecionaDocumento(const QString &ARQUIVO);
    void gravaDocumento(const QString &ARQUIVO, const QByteArray &bytes);
    // Takes a legacy file into the table. Before the stored document is replaced, its
    // bytes are written beside the file (NomeSubstituido) through the file door; a file
    // that is not a regular file within LimiteDocumento, or no data packet, or whose
    // replaced document cannot be kept, changes nothing and is handed on as a refusal.
    void importaArquivoLegado(const QString &ARQUIVO);
    void tentaImportarArquivoLegado(const QString &ARQUIVO, const QString &caminho, ImportacaoLegada &importacao);
    QByteArray documentoGravado(const QString &ARQUIVO);
    void aplicaAlteracoes();
    static QString arquivoLegado(const QString &ARQUIVO);
    // The new name, or empty when the rename failed.
    static QString renomeiaArquivoLegado(const QString &caminho);

    DbConnection *m_conexao;
    std::unique_ptr<TFDQuery> sqlXML_DB;
    DataSetProvider dspXML_DB;
    std::optional<ImportacaoLegada> m_importacao;
};
