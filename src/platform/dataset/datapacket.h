#pragma once
// A dataset's whole content as one byte array (a "data packet"): its field definitions,
// its rows and its pending changes, so that another dataset of the same kind can take it
// over and apply the changes.
#include <QByteArray>

class MemDataSet;

// The packet of an open dataset (rows in insertion order, with the change log).
QByteArray dataPacket(const MemDataSet &dataset);
// Replaces the dataset's structure and data by the packet's; the pending changes of the
// packet become the dataset's change log. Raises DataError for a packet it cannot read.
void loadDataPacket(MemDataSet &dataset, const QByteArray &packet);
