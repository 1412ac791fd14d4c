#pragma once
#include <QTemporaryDir>
#include <QString>

// A folder that lives as long as the test; removed afterwards.
class TempPasta {
public:
    TempPasta() { m_dir.setAutoRemove(true); }
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};
