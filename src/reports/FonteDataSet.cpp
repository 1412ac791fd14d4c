/*
 * Answers the report engine's reads by row number straight from the dataset, with a missing or
 * closed one giving no rows and null values.
 */
#include "reports/FonteDataSet.h"

#include "platform/dataset/memdataset.h"

int FonteDataSet::rowCount() const
{
    return m_dataSet && m_dataSet->active() ? m_dataSet->recordCount() : 0;
}

QVariant FonteDataSet::value(int row, const QString &field) const
{
    if (!m_dataSet || !m_dataSet->active())
        return {};
    // A negative index means the field is unknown.
    const int index = m_dataSet->fieldIndex(field);
    return index < 0 ? QVariant() : m_dataSet->rowValue(row, index);
}

QStringList FonteDataSet::fieldNames() const
{
    QStringList names;
    if (m_dataSet)
        for (int i = 0; i < m_dataSet->fieldCount(); ++i)
            names << m_dataSet->field(i)->name();
    return names;
}
