#pragma once
// The signature document "ASSINATURA_RELATORIO_SAUDE.XML": one record per entity (and
// organisational unit) with the three signature places, left, centre and right, each a
// flag, a name, a role, a CPF and the signer type it was filled from.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class TdmNewLog;
class MemDataSet;
class DbConnection;
class DocumentosXmlDB;
struct ImportacaoLegada;

namespace DocumentoAssinatura {

inline const QString NOME_XML_ASSINATURA = QStringLiteral("ASSINATURA_RELATORIO_SAUDE.XML");

// The sides: prefix of the report components and of the dialog's edits, and the suffix
// of the document's fields.
enum Lado { Esquerda = 0, Centro = 1, Direita = 2 };
inline constexpr int NumeroLados = 3;
QString Prefixo(Lado lado);   // "ESQ", "CEN", "DIR"
QString Sufixo(Lado lado);    // "ESQUERDA", "CENTRO", "DIREITA"

struct Assinante {
    bool mostra = false;
    QString nome, cargo, cpf;
    int tipo = 0;
};

struct Definicao {
    QString codEmpresa;
    QString codlo;
    Assinante lados[NumeroLados];
};

// The document's fields, in their order. `comCodlo` false leaves CODLO out (the report
// side does not read it).
void CriaEstrutura(MemDataSet &cds, bool comCodlo = true);

// Opens the document stored under `caminho` (year folder + name) into `cds`; a legacy
// file taken in on the way is said once (message box, or one line headless) and audited
// (AnunciaImportacao), as is one that could not be taken in (the stored document is used
// then). Empty with
// the document's structure (without CODLO unless `comCodlo`) when there is none, the
// stored document's own fields and rows when there is one. Throws DocumentoXmlInvalido
// when the stored document is no data packet; `cds` is then left empty
// with the structure.
// The audit row goes to `log` (null: none).
void AbreDocumento(DocumentosXmlDB &documentos, MemDataSet &cds, const QString &caminho, bool comCodlo, TdmNewLog *log);

// Tells the user that the signatures were taken from a legacy file (and where the
// replaced document was kept) and writes the audit row; or, for a legacy file that could
// not be taken in, why (the stored signatures stand).
void AnunciaImportacao(const ImportacaoLegada &importacao, TdmNewLog *log);

// Fields a report needs that the loaded document lacks (empty when it has them all).
QStringList CamposAusentesParaImpressao(const MemDataSet &cds);
// Gives a loaded document every field of the full structure, keeping its rows; fields it
// lacked read as empty. Nothing changes when it has them all.
void CompletaEstrutura(MemDataSet &cds);

// The signer of one side in the current record (flags of a record with no value read
// false).
Assinante LeAssinante(const MemDataSet &cds, Lado lado);

// Positions the dataset on the record of (codEmpresa, codlo); false when there is none.
// An empty CODLO and a missing one are the same.
bool Localiza(MemDataSet &cds, const QString &codEmpresa, const QString &codlo);
// The record a report of the entity `codEmpresa` signs with: the entity's own, else the
// consolidated one ("0"), else the document's first (what a document of a single entity
// always meant). Codes are compared as numbers ("05" is "5"); an empty code skips the
// entity's own record. The dataset is left on the chosen record.
enum class RegistroAssinatura { DaEntidade, Consolidado, Primeiro, Nenhum };
RegistroAssinatura PosicionaParaEntidade(MemDataSet &cds, const QString &codEmpresa);
// An entity code as the document keeps it: the number without leading zeros, or the
// trimmed text when it is not a number.
QString CodigoNormalizado(const QString &codigo);

// Writes a definition: over its record when there is one, else as the document's first
// record. The dataset must have the full structure.
void GravaDefinicao(MemDataSet &cds, const Definicao &definicao);

// A whole document holding these definitions, first to last, as stored bytes.
QByteArray Documento(const QList<Definicao> &definicoes);

// The signer types of the "Redefinir para:" lists, in order (the first is empty).
QStringList ItensTipo();
// The TABEMPRESA signer of a type (1..5) for an entity; nothing for type 0, an unknown
// type or an entity without a row. The code is bound as a parameter.
std::optional<Assinante> AssinanteDaEmpresa(DbConnection &conexao, const QString &codEmpresa, int tipo);
// Names of TABEMPRESA's columns for a type: name, role, CPF.
QStringList ColunasDoTipo(int tipo);

} // namespace DocumentoAssinatura
