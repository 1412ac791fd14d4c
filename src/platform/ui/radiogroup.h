#pragma once
// A framed group of radio buttons laid out in columns, addressed by index. The change is
// announced twice: `itemIndexChanging` before the group's index moves (the handler can
// still read the old one), then `itemIndexChanged`.
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(QWidget *parent = nullptr);

    void setItems(const QStringList &items);
    QStringList items() const { return m_items; }

    void setColumns(int columns);
    int columns() const { return m_columns; }

    // -1 when no item is selected.
    int itemIndex() const { return m_index; }
    void setItemIndex(int index);

    QRadioButton *button(int index) const;

Q_SIGNALS:
    void itemIndexChanging(int from, int to);
    void itemIndexChanged(int index);

private:
    void rebuild();
    void onToggled(int id, bool checked);

    QStringList m_items;
    int m_columns = 1;
    int m_index = -1;
    QButtonGroup *m_group;
};
