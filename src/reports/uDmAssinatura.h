#pragma once
// The signature module of one print: reads the signature document and shows, hides and
// fills the signature region of a quadro report.
#include "data/DocumentosXmlDB.h"
#include "platform/dataset/memdataset.h"

#include <QString>

class DbConnection;
class Report;
class TdmNewLog;

class TdmAssinatura {
public:
    // `pastaDocumentos`: the exercise's year folder (path kind "D"), where a legacy
    // signature file would lie; empty when there is none to look at. A legacy file taken
    // in is audited through `log` (null: not audited).
    TdmAssinatura(DbConnection *conexao, QString pastaDocumentos, TdmNewLog *log = nullptr);

    // The document operations, on this module's own copy of the documents' dataset.
    void SAVE_XML_DB(MemDataSet &CDS, const QString &ARQUIVO) { m_documentos.SAVE_XML_DB(CDS, ARQUIVO); }
    void LOAD_XML_DB(MemDataSet &CDS, const QString &ARQUIVO) { m_documentos.LOAD_XML_DB(CDS, ARQUIVO); }
    bool XML_DB_EXISTE(const QString &ARQUIVO) { return m_documentos.XML_DB_EXISTE(ARQUIVO); }

    // Fills the region "RegionAssinatura" of `AOwner` from the record of the entity
    // `codEmpresa` (else the consolidated one, else the document's first record): each
    // side shown when its flag is set, with its name, role and CPF. No document, or one
    // that cannot be read (the user is told why), hides every place. Nothing happens to
    // a report without the region.
    void VerificaAssinatura(Report &AOwner, const QString &codEmpresa = QString());

    // The path of the signature document: the year folder followed by its name.
    QString caminhoDocumento() const;

    MemDataSet CdsAssinatura;

private:
    DocumentosXmlDB m_documentos;
    QString m_pastaDocumentos;
    TdmNewLog *m_log;
};
