#pragma once
// The program's own client dataset: the suite's key conventions on top of the in-memory
// dataset. The surrogate key ("PK_…") and the entity column ("DB") become the update key;
// a new record gets the entity's number and a temporary negative key; a parameter named
// DB receives the entity's number before the dataset opens.
#include "platform/dataset/memdataset.h"

#include <functional>

class TClientDataSet : public MemDataSet {
    Q_OBJECT
public:
    explicit TClientDataSet(QObject *parent = nullptr) : MemDataSet(parent) {}

    QString LocalizaCampoPK();
    QString LocalizaCampoDB();

    // Where the entity's database number comes from (-1 when the database has no
    // entity column). The program points it at the entity record at start-up.
    static void setFonteNumeroDB(std::function<int()> fonte);
    static int numeroDBAtual();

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
};
