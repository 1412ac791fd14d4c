// XML data packets: what we write reads back the same, documents written by the suite's
// programs on the desktop platform read right, and a document that is no data packet is
// refused without touching the dataset.
#include "platform/dataset/datapacket.h"

#include "platform/errors.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// Uses EXPECT because ASSERT cannot return from a function with a result. If the file does not
// open, the failure is recorded and an empty array goes back, which DataPacket::read refuses as no
// data packet.
QByteArray arquivo(const QString &nome)
{
    QFile f(QStringLiteral(VELSARO_TEST_DATA_DIR "/pacotes/") + nome);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
    return f.readAll();
}

// Defines one field for each type under test. The order matters: the value lists of the round-trip
// test are matched to these fields by position. TEXTO alone has a size and is required, so both
// attributes can be checked on field 0.
void todosOsTipos(MemDataSet &ds)
{
    ds.addFieldDef(QStringLiteral("TEXTO"), FieldType::String, 200, true);
    ds.addFieldDef(QStringLiteral("INTEIRO"), FieldType::Integer);
    ds.addFieldDef(QStringLiteral("GRANDE"), FieldType::LargeInt);
    ds.addFieldDef(QStringLiteral("REAL"), FieldType::Float);
    ds.addFieldDef(QStringLiteral("LOGICO"), FieldType::Boolean);
    ds.addFieldDef(QStringLiteral("DIA"), FieldType::Date);
    ds.addFieldDef(QStringLiteral("MOMENTO"), FieldType::DateTime);
    ds.addFieldDef(QStringLiteral("HORA"), FieldType::Time);
    ds.addFieldDef(QStringLiteral("MEMO"), FieldType::Memo);
    ds.addFieldDef(QStringLiteral("BINARIO"), FieldType::Blob);
    ds.createDataSet();
}

// Copies every record into a list of values in field order. It moves the dataset's cursor and
// leaves it at the end, so check recNo before calling it.
QList<QVariantList> linhas(MemDataSet &ds)
{
    QList<QVariantList> out;
    for (ds.first(); !ds.eof(); ds.next()) {
        QVariantList l;
        for (int i = 0; i < ds.fieldCount(); ++i)
            l << ds.valueAt(i);
        out << l;
    }
    return out;
}
} // namespace

TEST(DataPacketTest, GravadoELidoDeVoltaIgual)
{
    MemDataSet origem;
    todosOsTipos(origem);
    // Values chosen to break a careless writer: markup characters, both quotes, a line feed and a
    // tab that XML would turn into spaces inside an attribute, and a letter outside Windows-1252.
    // The large integer is -(2^53 + 1), which a double cannot hold. The times carry milliseconds,
    // and the blob states its length because it begins with a zero byte.
    const QVariantList cheia = {QStringLiteral("AÇÃO \"aspas\" 'apóstrofo' <menor> & e\nduas linhas\tΩ"), -42, Q_INT64_C(-9007199254740993),
                                1234.5678, true, QDate(2024, 2, 29), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58, 120)),
                                QTime(7, 5, 3, 9), QStringLiteral("Memória\r\nsegunda"), QByteArray("\x00\x01\xff", 3)};
    // Empty text, 0.0 and false are values and must not come back as null; the other seven fields
    // are null and must stay so.
    const QVariantList vazia = {QString(""), nullValue(FieldType::Integer), nullValue(FieldType::LargeInt), 0.0, false,
                                nullValue(FieldType::Date), nullValue(FieldType::DateTime), nullValue(FieldType::Time),
                                nullValue(FieldType::Memo), nullValue(FieldType::Blob)};
    origem.loadRow(cheia);
    origem.loadRow(vazia);

    const QByteArray doc = DataPacket::write(origem);
    // These text checks pin the written form. The round trip alone would also pass if writer and
    // reader shared the same mistake.
    EXPECT_TRUE(doc.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>")) << doc.constData();
    EXPECT_TRUE(doc.contains("<FIELD attrname=\"TEXTO\" fieldtype=\"string\" required=\"true\" WIDTH=\"200\"/>")) << doc.constData();
    EXPECT_TRUE(doc.contains("<FIELD attrname=\"LOGICO\" fieldtype=\"boolean\"/>"));
    EXPECT_TRUE(doc.contains("<FIELD attrname=\"MEMO\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"));
    EXPECT_TRUE(doc.contains("DIA=\"20240229\""));
    // Milliseconds follow the seconds with no separator: 58 seconds and 120 ms become 58120.
    EXPECT_TRUE(doc.contains("MOMENTO=\"20241231T23:59:58120\""));

    MemDataSet lido;
    lido.addFieldDef(QStringLiteral("VELHO"), FieldType::Integer);   // replaced by the packet's fields
    lido.createDataSet();
    // This row must vanish as well; the later size check expects just the two packet rows.
    lido.loadRow({7});
    DataPacket::read(lido, doc);
    // Reading leaves the cursor on the first record, so callers need not call first().
    EXPECT_EQ(lido.recNo(), 1);
    // Asserted because the loop below indexes both datasets with the same positions.
    ASSERT_EQ(lido.fieldCount(), origem.fieldCount());
    for (int i = 0; i < lido.fieldCount(); ++i) {
        EXPECT_EQ(lido.field(i)->name(), origem.field(i)->name());
        EXPECT_EQ(lido.field(i)->type(), origem.field(i)->type()) << i;
    }
    EXPECT_EQ(lido.field(0)->size(), 200);
    EXPECT_TRUE(lido.field(0)->required());
    const QList<QVariantList> l = linhas(lido);
    ASSERT_EQ(l.size(), 2);
    for (int i = 0; i < cheia.size(); ++i) {
        EXPECT_EQ(l[0][i], cheia[i]) << i << " " << l[0][i].toString().toStdString();
        // Nullness is compared first and the value only where there is one, so a null that turned
        // into 0 or false is caught here.
        EXPECT_EQ(l[1][i].isNull(), vazia[i].isNull()) << i;
        if (!vazia[i].isNull()) {
            EXPECT_EQ(l[1][i], vazia[i]) << i;
        }
    }
}

TEST(DataPacketTest, DocumentoDaOutraPlataformaComRegistroDeAlteracoes)
{
    // No fields are defined beforehand; the packet has to supply the whole layout.
    MemDataSet ds;
    DataPacket::read(ds, arquivo(QStringLiteral("ficha_outra_plataforma.xml")));
    ASSERT_EQ(ds.fieldCount(), 11);
    // Expected layout in field order. Its 11 entries match the count asserted above, which also
    // keeps the loop inside the table.
    const struct {
        const char *nome;
        FieldType tipo;
    } campos[] = {{"CODIGO", FieldType::Integer}, {"NOME", FieldType::String},     {"ATIVO", FieldType::Boolean},
                  {"GRANDE", FieldType::LargeInt}, {"VALOR", FieldType::Float},     {"TAXA", FieldType::Float},
                  {"NASCIMENTO", FieldType::Date}, {"ALTERADO", FieldType::DateTime}, {"OBS", FieldType::Memo},
                  {"FOTO", FieldType::Blob},       {"SIGLA", FieldType::String}};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(ds.field(i)->name(), QString::fromLatin1(campos[i].nome));
        EXPECT_EQ(ds.field(i)->type(), campos[i].tipo) << campos[i].nome;
    }
    EXPECT_EQ(ds.field(1)->size(), 60);
    EXPECT_EQ(ds.field(10)->size(), 10);   // string.uni: WIDTH counts bytes
    EXPECT_TRUE(ds.field(0)->required());

    // Row 3 was deleted; row 2 reads with its modified values; row 4 was inserted.
    ASSERT_EQ(ds.recordCount(), 3);
    // The remaining records must come in the order 1, 2, 4, as the steps below walk them one by
    // one.
    ds.first();
    EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 1);
    EXPECT_EQ(ds.value(QStringLiteral("NOME")).toString(), QStringLiteral("JOSÉ DA CONCEIÇÃO & FILHOS"));
    EXPECT_EQ(ds.value(QStringLiteral("ATIVO")).toBool(), true);
    // 2^53 + 1 would read as 9007199254740992 if it passed through a double.
    EXPECT_EQ(ds.value(QStringLiteral("GRANDE")).toLongLong(), Q_INT64_C(9007199254740993));
    EXPECT_DOUBLE_EQ(ds.value(QStringLiteral("VALOR")).toDouble(), 1234.56);
    EXPECT_DOUBLE_EQ(ds.value(QStringLiteral("TAXA")).toDouble(), 0.125);
    EXPECT_EQ(ds.value(QStringLiteral("NASCIMENTO")).toDate(), QDate(1980, 2, 29));
    EXPECT_EQ(ds.value(QStringLiteral("ALTERADO")).toDateTime(), QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5, 123)));
    // The carriage return must survive, although an XML parser reduces a literal CR LF pair to a
    // single line feed.
    EXPECT_EQ(ds.value(QStringLiteral("OBS")).toString(), QStringLiteral("Observação da ficha\r\nsegunda linha"));
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end.
    EXPECT_EQ(ds.value(QStringLiteral("FOTO")).toByteArray(), QByteArray("\x00\x01\x02\xff\xfe", 5));
    EXPECT_EQ(ds.value(QStringLiteral("SIGLA")).toString(), QStringLiteral("SÃO"));
    ds.next();
    EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 2);
    EXPECT_EQ(ds.value(QStringLiteral("NOME")).toString(), QStringLiteral("MARIA APARECIDA"));
    EXPECT_EQ(ds.value(QStringLiteral("ATIVO")).toBool(), false);
    EXPECT_DOUBLE_EQ(ds.value(QStringLiteral("VALOR")).toDouble(), -10.5);
    EXPECT_DOUBLE_EQ(ds.value(QStringLiteral("TAXA")).toDouble(), 2.0);
    ds.next();
    EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 4);
    EXPECT_EQ(ds.value(QStringLiteral("NOME")).toString(), QStringLiteral("NOVO"));
    // Null is not the same as false, the value that record 2 holds in this field.
    EXPECT_TRUE(ds.value(QStringLiteral("ATIVO")).isNull());
}

TEST(DataPacketTest, CodificacaoDeclaradaPeloDocumento)
{
    // One body, encoded differently by each case. The euro sign tells the code pages apart: it is
    // byte 80 in Windows-1252, but a control character in ISO-8859-1.
    const QString corpo = QStringLiteral("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"N\" fieldtype=\"string\" "
                                         "WIDTH=\"20\"/></FIELDS></METADATA><ROWDATA><ROW N=\"CONCEIÇÃO €\"/></ROWDATA></DATAPACKET>");
    // The first two cases share a declaration that names no encoding, so the bytes must decide. In
    // Windows-1252, "ÇÃ" is C7 C3, which is not valid UTF-8, so that document has to be read as
    // Windows-1252. The last case declares ISO-8859-1 but still expects the euro sign, so that
    // name must be read as Windows-1252 too. It also uses single quotes in the declaration.
    const struct {
        const char *declaracao;
        QByteArray bytes;
    } casos[] = {
        {"<?xml version=\"1.0\" standalone=\"yes\"?>", DataPacket::toWindows1252(corpo)},
        {"<?xml version=\"1.0\" standalone=\"yes\"?>", corpo.toUtf8()},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", corpo.toUtf8()},
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>", DataPacket::toWindows1252(corpo)},
        {"<?xml version='1.0' encoding='ISO-8859-1'?>", DataPacket::toWindows1252(corpo)},
    };
    for (const auto &caso : casos) {
        MemDataSet ds;
        DataPacket::read(ds, QByteArray(caso.declaracao) + caso.bytes);
        ASSERT_EQ(ds.recordCount(), 1) << caso.declaracao;
        EXPECT_EQ(ds.value(QStringLiteral("N")).toString(), QStringLiteral("CONCEIÇÃO €")) << caso.declaracao;
    }
}

TEST(DataPacketTest, DocumentoQueNaoEPacoteDeDadosNaoMexeNoDataSet)
{
    // An empty document counts as no data packet, while a truncated one is bad XML. A packet
    // without METADATA is refused even though its root element is right. In the last case C7 is
    // followed by "<", which is invalid UTF-8; as the document declares UTF-8, there is no
    // fallback to Windows-1252.
    const struct {
        const char *documento;
        DataPacketError::Reason motivo;
    } casos[] = {
        {"", DataPacketError::Reason::NotDataPacket},
        {"isto não é XML", DataPacketError::Reason::NotXml},
        {"<DATAPACKET><METADATA><FIELDS>", DataPacketError::Reason::NotXml},
        {"<RELATORIO/>", DataPacketError::Reason::NotDataPacket},
        {"<DATAPACKET Version=\"2.0\"><ROWDATA/></DATAPACKET>", DataPacketError::Reason::NotDataPacket},
        {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"nested\"/></FIELDS></METADATA></DATAPACKET>",
         DataPacketError::Reason::BadField},
        {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA><ROW A=\"x1\"/></ROWDATA></DATAPACKET>",
         DataPacketError::Reason::BadValue},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAPACKET>\xC7</DATAPACKET>", DataPacketError::Reason::NotXml},
    };
    for (const auto &caso : casos) {
        // A new dataset for each case, so that damage done by one document cannot show up under
        // another.
        MemDataSet ds;
        ds.addFieldDef(QStringLiteral("ID"), FieldType::Integer);
        ds.createDataSet();
        ds.loadRow({5});
        try {
            DataPacket::read(ds, QByteArray(caso.documento));
            // ADD_FAILURE does not return, so the dataset is still checked and the remaining cases
            // still run.
            ADD_FAILURE() << "aceito: " << caso.documento;
        } catch (const DataPacketError &e) {
            EXPECT_EQ(e.reason(), caso.motivo) << caso.documento << " -> " << e.message().toStdString();
        }
        // The old field and row must survive even when the fault lies in a row value, as with "x1"
        // for an i4 field. By then the packet's fields have been read, so the dataset may be
        // replaced only once the whole document has been accepted.
        ASSERT_EQ(ds.fieldCount(), 1);
        EXPECT_EQ(ds.field(0)->name(), QStringLiteral("ID"));
        EXPECT_EQ(ds.recordCount(), 1);
    }
}
