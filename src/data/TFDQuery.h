#pragma once
// The program's own query: surrogate keys ("PK_…") and the entity column ("DB") are
// never required on the client, whatever the column's NOT NULL says.
#include "platform/db/query.h"

class TFDQuery : public DbQuery {
public:
    explicit TFDQuery(DbConnection *connection = nullptr) : DbQuery(connection) {}

protected:
    void fieldDefsBuilt(FieldDefs &defs) override;
};
