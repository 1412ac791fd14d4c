/*
 * Finds the key and entity columns by name through ChavesSuite, flags them as update keys and
 * fills them on insert. The search runs when fields are created and again after opening, and
 * newRecord repeats it through the same two Localiza methods, which remember the names in FPK and
 * FDB. m_numeroDB feeds both the query parameter in beforeOpen and the entity column of new
 * records, so it has to be set before either happens.
 */
#include "data/TClientDataSet.h"

#include "data/ChavesSuite.h"
#include "platform/errors.h"

#include <QRandomGenerator>

bool TClientDataSet::ehCampoChave(const QString &nome)
{
    return ChavesSuite::ehChaveDaTabela(nome);
}

bool TClientDataSet::ehCampoDB(const QString &nome)
{
    return ChavesSuite::ehColunaEntidade(nome);
}

void TClientDataSet::MarcaCampoChave(const QString &nome)
{
    if (fieldCount() == 0)
        return;
    if (MemField *f = findField(nome))
        f->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    // Fields are always built from every definition here, so there is nothing to create.
}

QString TClientDataSet::LocalizaCampoPK()
{
    // A remembered name that is no longer a field triggers a new search. The first matching
    // definition wins, and the result is empty when nothing matches.
    if (FPK.isEmpty() || !findField(FPK)) {
        for (const FieldDef &d : fieldDefs()) {
            if (ehCampoChave(d.name)) {
                MarcaCampoChave(d.name);
                FPK = d.name;
                break;
            }
        }
    }
    return FPK;
}

QString TClientDataSet::LocalizaCampoDB()
{
    if (FDB.isEmpty()) {
        for (const FieldDef &d : fieldDefs()) {
            if (ehCampoDB(d.name)) {
                MarcaCampoChave(d.name);
                FDB = d.name;
                break;
            }
        }
    }
    return FDB;
}

void TClientDataSet::fieldsCreated()
{
    LocalizaCampoPK();
    LocalizaCampoDB();
}

void TClientDataSet::afterOpen()
{
    LocalizaCampoPK();
    LocalizaCampoDB();
}

void TClientDataSet::beforeOpen()
{
    QVariantMap &p = params();
    for (auto it = p.begin(); it != p.end(); ++it) {
        if (ChavesSuite::ehColunaEntidade(it.key())) {
            it.value() = QVariant(-1);
            it.value() = QVariant(m_numeroDB);
            break;
        }
    }
}

void TClientDataSet::newRecord()
{
    try {
        const QString db = LocalizaCampoDB();
        if (!db.isEmpty()) {
            MemField *f = findField(db);
            // An entity number already in the record is kept; only a null one is filled.
            if (f && f->isNull()) {
                f->setValue(-1);
                f->setValue(m_numeroDB);
            }
        }
        const QString pk = LocalizaCampoPK();
        if (!pk.isEmpty()) {
            MemField *f = findField(pk);
            // A positive or zero key is left alone. A negative one goes through
            // GeraChaveTemporaria too, because it may repeat a temporary key of another row.
            if (f && (f->isNull() || f->asLargeInt() < 0))
                GeraChaveTemporaria(f);
        }
    } catch (const Error &) {
        // The insert goes on with whatever was set before the error.
    }
}

void TClientDataSet::GeraChaveTemporaria(MemField *campo)
{
    // A second cursor over the same rows; the record being inserted is not among them.
    auto clone = cloneCursor();
    const int idx = campo->index();
    auto taken = [&](qlonglong candidate) {
        for (int r = 0, n = clone->recordCount(); r < n; ++r) {
            const QVariant v = clone->rowValue(r, idx);
            if (!v.isNull() && v.toLongLong() == candidate)
                return true;
        }
        return false;
    };
    while (campo->isNull() || campo->asLargeInt() < 0) {
        qlonglong candidate;
        if (campo->isNull()) {
            // 1 .. 2^32-2 read as a signed 32-bit value, then made negative: never zero.
            const quint32 raw = QRandomGenerator::global()->bounded(quint32(1), quint32(0xFFFFFFFFu));
            // For example, raw 5 becomes -5, while raw 4294967294 already reads as -2 and is kept.
            qint32 s = qint32(raw);
            if (s > 0)
                s = -s;
            candidate = s;
        } else {
            candidate = campo->asLargeInt();
        }
        if (taken(candidate)) {
            // Clearing the field makes the next pass draw a random number instead of testing the
            // same taken value again.
            campo->setValue(QVariant());
            continue;
        }
        campo->setValue(QVariant(candidate));
        break;
    }
}

bool TClientDataSet::isGeneratedKey(const MemField &field) const
{
    return ChavesSuite::ehChaveSubstituta(field.name());
}
