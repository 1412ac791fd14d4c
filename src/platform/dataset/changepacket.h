#pragma once
// A dataset's whole content with its pending changes as one byte array (a "change
// packet"), so that another dataset of the same structure, in this process, can take it
// over and apply the changes to the database. Not a file format: the suite's XML data
// packets are another matter.
#include <QByteArray>

class MemDataSet;

// The packet of an open dataset (rows in insertion order, with the change log).
QByteArray changePacket(const MemDataSet &dataset);
// Replaces the dataset's structure and data by the packet's; the pending changes of the
// packet become the dataset's change log. Raises DataError for a packet it cannot read.
void loadChangePacket(MemDataSet &dataset, const QByteArray &packet);
