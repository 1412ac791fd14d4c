#pragma once
// Client-dataset XML data packets: the document in which the suite's programs on the
// desktop platform save an in-memory table.
//
//   <?xml version="1.0" encoding="UTF-8" standalone="yes"?>
//   <DATAPACKET Version="2.0">
//     <METADATA>
//       <FIELDS>
//         <FIELD attrname="NOME" fieldtype="string" WIDTH="200"/>
//         <FIELD attrname="ATIVO" fieldtype="boolean"/>
//       </FIELDS>
//       <PARAMS/>
//     </METADATA>
//     <ROWDATA>
//       <ROW NOME="MARIA" ATIVO="TRUE"/>
//     </ROWDATA>
//   </DATAPACKET>
//
// A value is an attribute of its ROW; an absent attribute is a null. Field types read:
// string, string.uni, boolean, i1/i2/i4/ui1/ui2/ui4, i8/ui8, r4/r8, fixed/fixedFMT, date
// (yyyymmdd), time (hh:mm:sszzz), dateTime/SQLdateTime (yyyymmddThh:mm:sszzz), bin.hex
// (base64; SUBTYPE Text/WideText are memos). A packet that still carries a change log
// (ROW attribute RowState) is read as its current rows: deleted rows left out, modified
// rows merged into their originals. Without a declared encoding a document that is not
// UTF-8 is read in the Windows Latin code page, as those programs write it.
#include "platform/dataset/memdataset.h"
#include "platform/errors.h"

#include <QByteArray>

class DataPacketError : public DataError {
public:
    enum class Reason { NotXml, NotDataPacket, BadField, BadValue };
    DataPacketError(Reason reason, QString message) : DataError(std::move(message)), m_reason(reason) {}
    Reason reason() const noexcept { return m_reason; }
    QString className() const override { return QStringLiteral("DataPacketError"); }

private:
    Reason m_reason;
};

namespace DataPacket {

// The dataset's fields and its rows in view order, as a UTF-8 document. Pending edits
// are not posted; rows are written as they are (no change log).
QByteArray write(const MemDataSet &dataset);

// Replaces the dataset's fields and rows by the packet's and opens it on the first row.
// Throws DataPacketError (the dataset is left as it was then).
void read(MemDataSet &dataset, const QByteArray &document);

// The Windows Latin code page (1252), both ways; characters it lacks become '?'.
QString fromWindows1252(const QByteArray &bytes);
QByteArray toWindows1252(const QString &text);

} // namespace DataPacket
