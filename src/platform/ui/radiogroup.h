#pragma once
// A framed group of radio buttons laid out in columns, addressed by index. The change is
// announced twice: `itemIndexChanging` before the group's index moves (the handler can
// still read the old one), then `itemIndexChanged`.
//
// From the keyboard the group is one stop of the Tab chain (its selected button, or the
// first one while none is selected), and the arrow keys select the next or previous item.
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
    // The button the group's Tab stop lands on: the selected one, or the first.
    QRadioButton *tabStopButton() const { return button(m_index >= 0 ? m_index : 0); }

Q_SIGNALS:
    void itemIndexChanging(int from, int to);
    void itemIndexChanged(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateTabStop();
    void rebuild();
    void onToggled(int id, bool checked);

    QStringList m_items;
    int m_columns = 1;
    int m_index = -1;
    QButtonGroup *m_group;
};
