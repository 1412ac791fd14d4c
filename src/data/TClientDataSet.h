#pragma once
// The program's own client dataset: the suite's key conventions on top of the in-memory
// dataset. The surrogate key ("PK_…") and the entity column ("DB") become the update key;
// a new record gets the entity's number and a temporary negative key; a parameter named
// DB receives the entity's number before the dataset opens. The number is the dataset's
// own, given by whoever opens it over the entity's tables (Entidade::numeroDB).
#include "platform/dataset/memdataset.h"

class TClientDataSet : public MemDataSet {
    Q_OBJECT
public:
    explicit TClientDataSet(QObject *parent = nullptr) : MemDataSet(parent) {}

    QString LocalizaCampoPK();
    QString LocalizaCampoDB();

    // The entity's number in a shared database; -1 (the default) when the database holds
    // one entity.
    void defineNumeroDB(int numero) { m_numeroDB = numero; }
    int numeroDB() const { return m_numeroDB; }

    // Whether a field definition name is the key field / the entity field.
    static bool ehCampoChave(const QString &nome);
    static bool ehCampoDB(const QString &nome);

    // The key the database fills: the table's surrogate key.
    bool isGeneratedKey(const MemField &field) const override;

protected:
    void beforeOpen() override;
    void afterOpen() override;
    void fieldsCreated() override;
    void newRecord() override;

private:
    void MarcaCampoChave(const QString &nome);
    void GeraChaveTemporaria(MemField *campo);

    QString FPK;
    QString FDB;
    int m_numeroDB = -1;
};
