/*
 * Keeps the signature document in a dataset whose field names are built from a part and a side
 * suffix. AbreDocumento creates the structure and loads the stored document over it, which may
 * leave fewer fields, so CompletaEstrutura has to run before GravaDefinicao on such a document,
 * while the reading functions tolerate missing fields. The dataset's cursor is the state they
 * share: PosicionaParaEntidade or Localiza chooses a record, and LeAssinante then reads the
 * current one. Signers can also be filled from TABEMPRESA, where a type number selects the
 * columns.
 */
#include "reports/DocumentoAssinatura.h"

#include "data/DocumentosXmlDB.h"
#include "data/TFDQuery.h"
#include "diagnostics/caixamensagem.h"
#include "reports/PontosAuditoria.h"
#include "platform/dataset/datapacket.h"
#include "platform/dataset/memdataset.h"

#include <QDir>
#include <QFileInfo>

namespace DocumentoAssinatura {

namespace {
const QString kCodEmpresa = QStringLiteral("COD_EMPRESA");
const QString kCodlo = QStringLiteral("CODLO");

// Suffixes of the TABEMPRESA columns per signer type, after the empty item.
const char *const kSufixosTipo[] = {"AUTORID", "CONT", "TESOU", "ORDENA", "FINAN"};

// Joins a part and a side into a field name: "NOME_" with Centro gives NOME_CENTRO.
QString campo(const char *parte, Lado lado)
{
    return QString::fromLatin1(parte) + Sufixo(lado);
}

bool falso(const QVariant &v)
{
    return v.isNull() || !v.toBool();
}
} // namespace

// The enum value is the array index, here and in Sufixo, so both arrays must keep the order of
// Lado.
QString Prefixo(Lado lado)
{
    static const QString prefixos[] = {QStringLiteral("ESQ"), QStringLiteral("CEN"), QStringLiteral("DIR")};
    return prefixos[lado];
}

QString Sufixo(Lado lado)
{
    static const QString sufixos[] = {QStringLiteral("ESQUERDA"), QStringLiteral("CENTRO"), QStringLiteral("DIREITA")};
    return sufixos[lado];
}

// Drops whatever fields the dataset had, so rows worth keeping must be copied out first. The order
// is not uniform: the right side's flag comes after the three TIPO_ fields, and CODLO is last.
// Rows passed to loadRow have to follow this same order.
void CriaEstrutura(MemDataSet &cds, bool comCodlo)
{
    cds.clearFields();
    cds.addFieldDef(kCodEmpresa, FieldType::String, 6);
    for (Lado lado : {Esquerda, Centro}) {
        cds.addFieldDef(campo("FAZ_", lado), FieldType::Boolean);
        cds.addFieldDef(campo("NOME_", lado), FieldType::String, 200);
        cds.addFieldDef(campo("CARGO_", lado), FieldType::String, 200);
        cds.addFieldDef(campo("CPF_", lado), FieldType::String, 20);
    }
    cds.addFieldDef(campo("NOME_", Direita), FieldType::String, 200);
    cds.addFieldDef(campo("CARGO_", Direita), FieldType::String, 200);
    cds.addFieldDef(campo("CPF_", Direita), FieldType::String, 20);
    for (Lado lado : {Esquerda, Centro, Direita})
        cds.addFieldDef(campo("TIPO_", lado), FieldType::Integer);
    cds.addFieldDef(campo("FAZ_", Direita), FieldType::Boolean);
    if (comCodlo)
        cds.addFieldDef(kCodlo, FieldType::String, 6);
    cds.createDataSet();
}

void AnunciaImportacao(const ImportacaoLegada &importacao, TdmNewLog *log)
{
    const QString arquivo = QDir::toNativeSeparators(importacao.arquivo);
    if (!importacao.recusa.isEmpty()) {
        // Nothing was written: said, not audited. One line, so a headless run prints one.
        CaixaMensagem::mostra(nullptr, importacao.recusa, QStringLiteral("Atenção"), CaixaMensagem::Icone::Aviso, CaixaMensagem::Ok);
        return;
    }
    // Two texts grow side by side from here: texto for the user and registro for the audit row.
    // The renaming of the file is told to the user only.
    QString texto = QStringLiteral("As assinaturas foram lidas do arquivo \"%1\" e substituíram as definições gravadas no banco de dados.").arg(arquivo);
    QString registro = QStringLiteral("ASSINATURAS IMPORTADAS DO ARQUIVO ") + arquivo;
    if (!importacao.copiaAnterior.isEmpty()) {
        const QString copia = QDir::toNativeSeparators(importacao.copiaAnterior);
        texto += QStringLiteral(" As definições anteriores foram guardadas em \"%1\".").arg(copia);
        registro += QStringLiteral("; DOCUMENTO ANTERIOR GUARDADO EM ") + copia;
    }
    if (!importacao.importadoComo.isEmpty())
        texto += QStringLiteral(" O arquivo foi renomeado para \"%1\".").arg(QFileInfo(importacao.importadoComo).fileName());
    AuditaGravacaoAssinatura(log, QString(), registro, NOME_XML_ASSINATURA, QString());
    CaixaMensagem::mostra(nullptr, texto, QStringLiteral("Atenção"), CaixaMensagem::Icone::Informacao, CaixaMensagem::Ok);
}

void AbreDocumento(DocumentosXmlDB &documentos, MemDataSet &cds, const QString &caminho, bool comCodlo, TdmNewLog *log)
{
    // A filter left from an earlier use would hide rows of the document about to be loaded.
    cds.setFilter(QString());
    cds.setFiltered(false);
    cds.close();
    CriaEstrutura(cds, comCodlo);
    // A legacy file taken in is said and audited once, whatever follows.
    auto anuncia = [&documentos, log] {
        if (const std::optional<ImportacaoLegada> importacao = documentos.tomaImportacao())
            AnunciaImportacao(*importacao, log);
    };
    // The import is announced on both ways out, because a legacy file may already have been taken
    // in when the load fails; the exception then goes on to the caller.
    try {
        if (documentos.XML_DB_EXISTE(caminho))
            documentos.LOAD_XML_DB(cds, caminho);
    } catch (...) {
        anuncia();
        throw;
    }
    anuncia();
    if (!cds.active())
        cds.open();
}

// Checks four parts on each of three sides, twelve names in all. TIPO_, COD_EMPRESA and CODLO are
// not checked, so their absence is not reported.
QStringList CamposAusentesParaImpressao(const MemDataSet &cds)
{
    QStringList ausentes;
    for (Lado lado : {Esquerda, Centro, Direita})
        for (const char *parte : {"FAZ_", "NOME_", "CARGO_", "CPF_"})
            if (!cds.findField(campo(parte, lado)))
                ausentes << campo(parte, lado);
    return ausentes;
}

// Compares the document with an empty model of the full structure, CODLO included, and rebuilds it
// only when a field is missing. A rebuild keeps just the model's fields and leaves the cursor on
// the first record.
void CompletaEstrutura(MemDataSet &cds)
{
    MemDataSet completo;
    CriaEstrutura(completo);
    bool falta = false;
    for (int i = 0; i < completo.fieldCount(); ++i)
        falta = falta || !cds.findField(completo.field(i)->name());
    if (!falta)
        return;
    // For each model field, its index in the loaded document, or -1 when the document lacks it.
    std::vector<int> origem;
    for (int i = 0; i < completo.fieldCount(); ++i) {
        const MemField *f = cds.findField(completo.field(i)->name());
        origem.push_back(f ? f->index() : -1);
    }
    // The rows are copied out, already in the model's order, before CriaEstrutura clears the
    // fields they are read from. Values are coerced because the loaded field may have another
    // type.
    QList<QVariantList> linhas;
    if (cds.active())
        for (int r = 0; r < cds.recordCount(); ++r) {
            QVariantList linha;
            for (int i = 0; i < completo.fieldCount(); ++i)
                linha << (origem[size_t(i)] >= 0 ? coerce(cds.rowValue(r, origem[size_t(i)]), completo.field(i)->type(), completo.field(i)->name())
                                                 : nullValue(completo.field(i)->type()));
            linhas << linha;
        }
    CriaEstrutura(cds);
    for (const QVariantList &linha : linhas)
        cds.loadRow(linha);
    cds.first();
}

// With a closed or empty dataset the default signer comes back: not shown, blank texts, type 0.
Assinante LeAssinante(const MemDataSet &cds, Lado lado)
{
    Assinante a;
    if (!cds.active() || cds.isEmpty())
        return a;
    // A missing field gives a null value, which ends as false, an empty text or 0, so an
    // incomplete document can still be read.
    auto valor = [&](const QString &nome) { return cds.findField(nome) ? cds.value(nome) : QVariant(); };
    a.mostra = !falso(valor(campo("FAZ_", lado)));
    a.nome = valor(campo("NOME_", lado)).toString();
    a.cargo = valor(campo("CARGO_", lado)).toString();
    a.cpf = valor(campo("CPF_", lado)).toString();
    a.tipo = valor(campo("TIPO_", lado)).toInt();
    return a;
}

// Compares the codes as exact text, so "05" does not find "5" here, unlike in
// PosicionaParaEntidade. The cursor moves only when a record matches.
bool Localiza(MemDataSet &cds, const QString &codEmpresa, const QString &codlo)
{
    if (!cds.active())
        cds.open();
    const MemField *empresa = cds.findField(kCodEmpresa);
    const MemField *unidade = cds.findField(kCodlo);
    if (!empresa)
        return false;
    for (int r = 0; r < cds.recordCount(); ++r) {
        const bool mesmaEmpresa = cds.rowValue(r, empresa->index()).toString() == codEmpresa;
        const bool mesmaUnidade = (unidade ? cds.rowValue(r, unidade->index()).toString() : QString()) == codlo;
        if (mesmaEmpresa && mesmaUnidade) {
            // Rows count from 0 and record numbers from 1.
            cds.setRecNo(r + 1);
            return true;
        }
    }
    return false;
}

// "007" and " 7 " both become "7", and "00" becomes "0", the consolidated code. Text that is no
// number, or too large for 64 bits, is only trimmed.
QString CodigoNormalizado(const QString &codigo)
{
    bool ok = false;
    const qlonglong n = codigo.trimmed().toLongLong(&ok);
    return ok ? QString::number(n) : codigo.trimmed();
}

// For "007" it looks for "7", then for "0", then settles for the first record, whichever entity or
// unit that one belongs to. Nenhum means there are no records, and the cursor is then not moved.
RegistroAssinatura PosicionaParaEntidade(MemDataSet &cds, const QString &codEmpresa)
{
    if (!cds.active())
        cds.open();
    if (cds.recordCount() == 0)
        return RegistroAssinatura::Nenhum;
    const MemField *empresa = cds.findField(kCodEmpresa);
    const MemField *unidade = cds.findField(kCodlo);
    // Expects a code already normalized and normalizes the stored one before comparing. Records
    // with a CODLO are passed over, since they belong to a unit and not to the entity as a whole.
    auto acha = [&](const QString &codigo) {
        if (!empresa || codigo.isEmpty())
            return false;
        for (int r = 0; r < cds.recordCount(); ++r) {
            const bool semUnidade = !unidade || cds.rowValue(r, unidade->index()).toString().trimmed().isEmpty();
            if (semUnidade && CodigoNormalizado(cds.rowValue(r, empresa->index()).toString()) == codigo) {
                cds.setRecNo(r + 1);
                return true;
            }
        }
        return false;
    };
    const QString propria = CodigoNormalizado(codEmpresa);
    if (acha(propria))
        return propria == QLatin1String("0") ? RegistroAssinatura::Consolidado : RegistroAssinatura::DaEntidade;
    if (acha(QStringLiteral("0")))
        return RegistroAssinatura::Consolidado;
    cds.first();
    return RegistroAssinatura::Primeiro;
}

// Builds the whole row in the dataset's own field order first, so that replacing and inserting use
// the same values. A field the definition does not cover is written as null, also over an existing
// record.
void GravaDefinicao(MemDataSet &cds, const Definicao &d)
{
    if (!cds.active())
        cds.open();
    QVariantList valores;
    for (int i = 0; i < cds.fieldCount(); ++i)
        valores << nullValue(cds.field(i)->type());
    auto poe = [&](const QString &nome, const QVariant &v) { valores[cds.fieldByName(nome)->index()] = v; };
    poe(kCodEmpresa, d.codEmpresa);
    poe(kCodlo, d.codlo);
    for (Lado lado : {Esquerda, Centro, Direita}) {
        const Assinante &a = d.lados[lado];
        poe(campo("FAZ_", lado), a.mostra);
        poe(campo("NOME_", lado), a.nome);
        poe(campo("CARGO_", lado), a.cargo);
        poe(campo("CPF_", lado), a.cpf);
        poe(campo("TIPO_", lado), a.tipo);
    }
    // An existing record is overwritten in place and keeps its position in the document.
    if (Localiza(cds, d.codEmpresa, d.codlo)) {
        cds.edit();
        for (int i = 0; i < cds.fieldCount(); ++i)
            cds.setValueAt(i, valores[i]);
        cds.post();
        return;
    }
    // A new definition goes before the others: the reports sign with the first record.
    QList<QVariantList> anteriores;
    // The other rows are copied out, the dataset is emptied, and the new row is loaded ahead of
    // them: writing C into A, B gives C, A, B.
    for (int r = 0; r < cds.recordCount(); ++r) {
        QVariantList linha;
        for (int i = 0; i < cds.fieldCount(); ++i)
            linha << cds.rowValue(r, i);
        anteriores << linha;
    }
    cds.emptyDataSet();
    cds.mergeChangeLog();
    cds.loadRow(valores);
    for (const QVariantList &linha : anteriores)
        cds.loadRow(linha);
    cds.first();
}

// An empty list gives a document with the structure and no rows. When two definitions share entity
// and unit, the earlier in the list is written last, so its values remain.
QByteArray Documento(const QList<Definicao> &definicoes)
{
    MemDataSet cds;
    CriaEstrutura(cds);
    // Each new definition goes first: write them last to first.
    for (auto it = definicoes.crbegin(); it != definicoes.crend(); ++it)
        GravaDefinicao(cds, *it);
    return DataPacket::write(cds);
}

// The position in this list is the type number that ColunasDoTipo takes, so the order must match
// kSufixosTipo, shifted by one for the empty item.
QStringList ItensTipo()
{
    return {QString(), QStringLiteral("AUTORIDADE"), QStringLiteral("CONTADOR"), QStringLiteral("TESOUREIRO"),
            QStringLiteral("AUTORIZADOR DE DESPESA"), QStringLiteral("SECRETÁRIO DE FINANÇAS")};
}

// Type 1 gives NOME_AUTORID, CARGO_AUTORID and CPF_AUTORID; type 2 gives NOME_CONT, CARGO_CONTADOR
// and CPF_CONT. The range test comes first because the type, less one, indexes the array.
QStringList ColunasDoTipo(int tipo)
{
    if (tipo < 1 || tipo > 5)
        return {};
    const QString sufixo = QString::fromLatin1(kSufixosTipo[tipo - 1]);
    // Only the accountant's role column is spelled out in full.
    const QString cargo = tipo == 2 ? QStringLiteral("CARGO_CONTADOR") : QStringLiteral("CARGO_") + sufixo;
    return {QStringLiteral("NOME_") + sufixo, cargo, QStringLiteral("CPF_") + sufixo};
}

// The code is bound as given, without normalizing. A type without columns returns before any query
// is made.
std::optional<Assinante> AssinanteDaEmpresa(DbConnection &conexao, const QString &codEmpresa, int tipo)
{
    const QStringList colunas = ColunasDoTipo(tipo);
    if (colunas.isEmpty())
        return std::nullopt;
    TFDQuery q(&conexao);
    q.setSql(QStringLiteral("SELECT * FROM TABEMPRESA WHERE EMPRESA = :EMPRESA"));
    q.setParam(QStringLiteral("EMPRESA"), codEmpresa);
    q.open();
    if (q.eof())
        return std::nullopt;
    // The flag mostra keeps its default of false; whether the signer is shown is left to the
    // caller.
    Assinante a;
    a.nome = q.asString(colunas[0]);
    a.cargo = q.asString(colunas[1]);
    a.cpf = q.asString(colunas[2]);
    a.tipo = tipo;
    return a;
}

} // namespace DocumentoAssinatura
