#pragma once
// The program's own connection: the suite's settings applied at construction
// (read-committed, commit on disconnect, transactions ended automatically only when
// they were started automatically — which is how the platform connection behaves).
#include "db/connection.h"

class TFDConnection : public DbConnection {
    Q_OBJECT
public:
    explicit TFDConnection(QObject *parent = nullptr);
};
