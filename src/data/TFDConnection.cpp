#include "TFDConnection.h"

TFDConnection::TFDConnection(QObject *parent) : DbConnection(parent) { }
