// The in-memory dataset: cursor, editing, change log, locate, filter, order and clones.
#include "platform/dataset/memdataset.h"

#include "platform/errors.h"

#include <gtest/gtest.h>

namespace {
// The field order is relied on further down: loadRow() fills a row by position, and
// original.value(1) means NOME. The size 5 on NOME is what cuts "tres-longo" to "tres-".
void estrutura(MemDataSet &ds)
{
    ds.addFieldDef(QStringLiteral("ID"), FieldType::Integer);
    ds.addFieldDef(QStringLiteral("NOME"), FieldType::String, 5);
    ds.addFieldDef(QStringLiteral("VALOR"), FieldType::Float);
    ds.createDataSet();
}

// Leaving valor out stores a null QVariant in VALOR. The tests use such rows to check null
// ordering, null lookup and the 0.0 that asFloat() gives for a null.
void insere(MemDataSet &ds, int id, const QString &nome, const QVariant &valor = QVariant())
{
    ds.append();
    ds.setValue(QStringLiteral("ID"), id);
    ds.setValue(QStringLiteral("NOME"), nome);
    ds.setValue(QStringLiteral("VALOR"), valor);
    ds.post();
}

// Walks from first() to eof(), so the list follows whatever filter and order are active at the
// time. The cursor ends past the last row, so a test has to move it again before it reads a
// current row.
QList<int> ids(MemDataSet &ds)
{
    QList<int> out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.value(QStringLiteral("ID")).toInt();
    return out;
}
} // namespace

TEST(MemDataSetTest, CursorEEdicao)
{
    MemDataSet ds;
    estrutura(ds);
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recordCount(), 0);
    insere(ds, 1, QStringLiteral("um"), 1.5);
    insere(ds, 2, QStringLiteral("dois"));
    insere(ds, 3, QStringLiteral("tres-longo"));
    EXPECT_EQ(ids(ds), (QList<int>{1, 2, 3}));
    ds.last();
    EXPECT_EQ(ds.value(QStringLiteral("NOME")).toString(), QStringLiteral("tres-"));   // cut to the field's size
    EXPECT_EQ(ds.recNo(), 3);
    // From row 3 back to row 2, "dois", which was inserted without a VALOR.
    ds.prior();
    EXPECT_TRUE(ds.value(QStringLiteral("VALOR")).isNull());
    // The field is found although the name is in lower case, and its null reads as 0.0 through
    // asFloat() while value() still reports null.
    EXPECT_EQ(ds.fieldByName(QStringLiteral("valor"))->asFloat(), 0.0);
    try {
        // The dataset is only browsing here, so a write without edit() or append() must be
        // refused.
        ds.setValue(QStringLiteral("NOME"), QStringLiteral("x"));
        FAIL();
    } catch (const DataError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Dataset not in edit or insert mode"));
    }
    EXPECT_THROW(ds.value(QStringLiteral("NADA")), DataError);
    ds.edit();
    // Text is accepted for a Float field when it converts, and is stored as the number 2.25.
    ds.setValue(QStringLiteral("VALOR"), QStringLiteral("2.25"));
    ds.post();
    EXPECT_DOUBLE_EQ(ds.value(QStringLiteral("VALOR")).toDouble(), 2.25);
    EXPECT_EQ(ds.recNo(), 2);
    ds.edit();
    // The bad text is refused as soon as it is set, before any post(). The cancel() that follows
    // ends the edit without keeping anything.
    EXPECT_THROW(ds.setValue(QStringLiteral("ID"), QStringLiteral("abc")), ConversionError);
    ds.cancel();
    ds.close();
    EXPECT_THROW(ds.first(), DataError);
    ds.open();   // the rows stay while the dataset is closed
    EXPECT_EQ(ds.recordCount(), 3);
}

TEST(MemDataSetTest, CampoObrigatorio)
{
    MemDataSet ds;
    // The last argument makes the field required. The appended row never gets a NOME, so the check
    // fires in post(), not in append().
    ds.addFieldDef(QStringLiteral("NOME"), FieldType::String, 10, true);
    ds.createDataSet();
    ds.append();
    try {
        ds.post();
        FAIL();
    } catch (const DataError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Field 'NOME' must have a value"));
    }
}

TEST(MemDataSetTest, ExclusaoReposicionaOCursor)
{
    MemDataSet ds;
    estrutura(ds);
    for (int i = 1; i <= 4; ++i)
        insere(ds, i, QStringLiteral("n"));
    // Record numbers start at 1, so this is the row with ID 2. Removing it puts the cursor on the
    // row that followed, ID 3.
    ds.setRecNo(2);
    ds.remove();
    EXPECT_EQ(ds.value(QStringLiteral("ID")).toInt(), 3);
    // ID 4 is the last row and nothing follows it, so after the removal the cursor falls back to
    // the row before, again ID 3.
    ds.last();
    ds.remove();
    EXPECT_EQ(ds.value(QStringLiteral("ID")).toInt(), 3);
    EXPECT_EQ(ids(ds), (QList<int>{1, 3}));
    ds.emptyDataSet();
    EXPECT_TRUE(ds.eof());
    EXPECT_THROW(ds.remove(), DataError);
}

TEST(MemDataSetTest, LocateDaPrimeiraOcorrenciaEAcompanhaAlteracoes)
{
    MemDataSet ds;
    estrutura(ds);
    insere(ds, 1, QStringLiteral("a"), 1.0);
    insere(ds, 2, QStringLiteral("b"), 2.0);
    insere(ds, 3, QStringLiteral("a"), 3.0);
    // Rows 1 and 3 both hold "a"; the first in the current order wins.
    ASSERT_TRUE(ds.locate(QStringLiteral("NOME"), {QStringLiteral("a")}));
    EXPECT_EQ(ds.value(QStringLiteral("ID")).toInt(), 1);
    // Field names are separated by semicolons and paired with the values by position. The integer
    // 3 matches the stored 3.0, so the comparison goes by value and not by variant type.
    ASSERT_TRUE(ds.locate(QStringLiteral("NOME;VALOR"), {QStringLiteral("a"), 3}));
    EXPECT_EQ(ds.value(QStringLiteral("ID")).toInt(), 3);
    EXPECT_FALSE(ds.locate(QStringLiteral("NOME;VALOR"), {QStringLiteral("a"), 2}));
    // Rows appended later are found; a changed key is found under its new value only.
    insere(ds, 4, QStringLiteral("c"));
    EXPECT_TRUE(ds.locate(QStringLiteral("NOME"), {QStringLiteral("c")}));
    // Row 1 was the first match for "a". Once its NOME becomes "z", the same search must give row
    // 3, so a lookup kept from the earlier locate may not be reused as it was.
    ds.locate(QStringLiteral("ID"), {1});
    ds.edit();
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("z"));
    ds.post();
    ASSERT_TRUE(ds.locate(QStringLiteral("NOME"), {QStringLiteral("a")}));
    EXPECT_EQ(ds.value(QStringLiteral("ID")).toInt(), 3);
    EXPECT_TRUE(ds.locate(QStringLiteral("NOME"), {QStringLiteral("z")}));
    // Nulls match nulls; a removed row is no longer found.
    ASSERT_TRUE(ds.locate(QStringLiteral("VALOR"), {QVariant()}));
    // Row 4 is the one inserted without a VALOR, so it is the only match for a null key.
    EXPECT_EQ(ds.value(QStringLiteral("ID")).toInt(), 4);
    ds.remove();
    EXPECT_FALSE(ds.locate(QStringLiteral("NOME"), {QStringLiteral("c")}));
    // After a locate the cursor walks on from the row found.
    ds.locate(QStringLiteral("ID"), {2});
    // Rows 1, 2 and 3 are left, so the row after ID 2 is ID 3.
    ds.next();
    EXPECT_EQ(ds.value(QStringLiteral("ID")).toInt(), 3);
}

TEST(MemDataSetTest, FiltroOrdemEClone)
{
    MemDataSet ds;
    estrutura(ds);
    insere(ds, 3, QStringLiteral("c"), 30.0);
    insere(ds, 1, QStringLiteral("a"), 10.0);
    insere(ds, 2, QStringLiteral("b"));
    insere(ds, 4, QStringLiteral("a"), 40.0);
    // NOME sorts first and ID breaks the tie between the two "a" rows: a/1, a/4, b/2, c/3.
    ds.setIndexFieldNames(QStringLiteral("NOME;ID"));
    EXPECT_EQ(ids(ds), (QList<int>{1, 4, 2, 3}));
    ds.setIndexFieldNames(QStringLiteral("VALOR"));
    EXPECT_EQ(ids(ds), (QList<int>{2, 1, 3, 4}));   // nulls first
    // The literal 0003 is compared with ID as a number, so it matches 3. NOME = 'a' adds IDs 1 and
    // 4, and the VALOR order 10, 30, 40 gives 1, 3, 4.
    ds.setFilter(QStringLiteral("NOME = 'a' OR ID = 0003"));
    ds.setFiltered(true);
    EXPECT_EQ(ids(ds), (QList<int>{1, 3, 4}));
    // Locate respects the filter and the order.
    EXPECT_FALSE(ds.locate(QStringLiteral("ID"), {2}));
    ASSERT_TRUE(ds.locate(QStringLiteral("NOME"), {QStringLiteral("a")}));
    EXPECT_EQ(ds.value(QStringLiteral("ID")).toInt(), 1);
    // A filter that is incomplete or names an unknown field is refused when it is set. The earlier
    // filter stays in force, as the list after the clone's insert shows.
    EXPECT_THROW(ds.setFilter(QStringLiteral("NOME = ")), DataError);
    EXPECT_THROW(ds.setFilter(QStringLiteral("OUTRO = 1")), DataError);
    // A clone sees the same rows with its own filter and order.
    auto clone = ds.cloneCursor();
    // Insertion order and all four rows: the clone takes over neither the filter nor the index of
    // its source.
    EXPECT_EQ(ids(*clone), (QList<int>{3, 1, 2, 4}));
    clone->append();
    clone->setValue(QStringLiteral("ID"), 5);
    clone->setValue(QStringLiteral("NOME"), QStringLiteral("a"));
    clone->post();
    EXPECT_EQ(ids(ds), (QList<int>{5, 1, 3, 4}));   // its VALOR is null: first in this order
    ds.setFiltered(false);
    // With the filter off the count includes ID 2 again, together with the row added through the
    // clone.
    EXPECT_EQ(ds.recordCount(), 5);
}

TEST(MemDataSetTest, RegistroDeAlteracoes)
{
    MemDataSet ds;
    estrutura(ds);
    // Rows brought in with loadRow() count as already stored data, so they leave nothing in the
    // change log, unlike rows added with append() and post().
    ds.loadRow({1, QStringLiteral("a"), 1.0});
    ds.loadRow({2, QStringLiteral("b"), 2.0});
    ds.first();
    EXPECT_EQ(ds.changeCount(), 0);
    ds.edit();
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("x"));
    ds.post();
    // The old value outlives post(): it is the value from before the logged change, not from
    // before the current edit.
    EXPECT_EQ(ds.fieldByName(QStringLiteral("NOME"))->oldValue().toString(), QStringLiteral("a"));
    ds.next();
    ds.remove();
    insere(ds, 3, QStringLiteral("c"));
    // The edit was made first, yet the log lists the deletion before it: the order is delete,
    // modify, insert, not the order in time.
    const auto changes = ds.changes();
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes[0].kind, ChangeKind::Delete);
    EXPECT_EQ(changes[1].kind, ChangeKind::Modify);
    EXPECT_EQ(changes[1].row->original.value(1).toString(), QStringLiteral("a"));
    EXPECT_EQ(changes[2].kind, ChangeKind::Insert);
    // Undoes the three changes together: row 2 comes back, row 3 goes away and NOME returns to
    // "a".
    ds.cancelUpdates();
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(ids(ds), (QList<int>{1, 2}));
    ds.first();
    EXPECT_EQ(ds.value(QStringLiteral("NOME")).toString(), QStringLiteral("a"));
    ds.edit();
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("y"));
    ds.post();
    // Merging empties the log too, but keeps the new values, so "y" stays where cancelUpdates()
    // would have restored "a".
    ds.mergeChangeLog();
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(ds.value(QStringLiteral("NOME")).toString(), QStringLiteral("y"));
}

TEST(MemDataSetTest, LocalizarEmMuitasLinhasNaoPercorreTudo)
{
    // Generators look rows up once per result row: the lookup must not grow with the table.
    MemDataSet ds;
    estrutura(ds);
    for (int i = 0; i < 20000; ++i)
        insere(ds, i, QString::number(i % 1000));
    for (int i = 0; i < 20000; ++i) {
        ASSERT_TRUE(ds.locate(QStringLiteral("ID"), {i}));
        // Editing between the lookups matters: an index rebuilt after each post() would cost as
        // much as a scan. Plain scans would visit about 200 million rows over this loop.
        ds.edit();
        ds.setValue(QStringLiteral("VALOR"), double(i));
        ds.post();
    }
    // IDs 7, 1007, 2007 and so on share this name; the first of them must still be the answer
    // after 20,000 edits.
    ASSERT_TRUE(ds.locate(QStringLiteral("NOME"), {QStringLiteral("7")}));
    EXPECT_EQ(ds.value(QStringLiteral("ID")).toInt(), 7);
}
