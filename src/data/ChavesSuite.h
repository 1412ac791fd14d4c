#pragma once
// The suite's column conventions, in one place: a table's surrogate key is a column
// "PK_…" that the database fills (a new client row carries a negative temporary value),
// and the column "DB" holds the owning entity's number in a database shared by several
// entities. Neither is ever required on the client, whatever the column's NOT NULL says.
#include <QString>

namespace ChavesSuite {

// "PK_…", in any case.
bool ehChaveSubstituta(const QString &coluna);
// The surrogate key that identifies a row of its table: "PK_…" except the two columns
// that only point at other tables' rows (PK_AD_REQ, PK_ORIGEM).
bool ehChaveDaTabela(const QString &coluna);
// The entity column "DB", in any case.
bool ehColunaEntidade(const QString &coluna);

} // namespace ChavesSuite
