/*
 * Keeps an exclusive button group and m_index in step, with each button's id equal to its item's
 * index. A selection by click, arrow key or setItemIndex() checks a button, and the resulting
 * toggle reaches onToggled(), which moves the index, the Tab stop and emits both signals. Clearing
 * and rebuilding set m_index themselves.
 */
#include "platform/ui/radiogroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>

RadioGroup::RadioGroup(QWidget *parent) : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idToggled, this, &RadioGroup::onToggled);
    new QGridLayout(this);
}

void RadioGroup::setItems(const QStringList &items)
{
    m_items = items;
    rebuild();
}

void RadioGroup::setColumns(int columns)
{
    // At least 1, because rebuild() divides by it.
    m_columns = qMax(1, columns);
    rebuild();
}

QRadioButton *RadioGroup::button(int index) const
{
    return qobject_cast<QRadioButton *>(m_group->button(index));
}

void RadioGroup::setItemIndex(int index)
{
    if (index < 0 || index >= m_items.size()) {
        if (m_index < 0)
            return;
        Q_EMIT itemIndexChanging(m_index, -1);
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for
        // that one call. onToggled() ignores the uncheck, which is why the index and the signals
        // are handled here.
        m_group->setExclusive(false);
        if (QAbstractButton *b = m_group->button(m_index))
            b->setChecked(false);
        m_group->setExclusive(true);
        m_index = -1;
        updateTabStop();
        Q_EMIT itemIndexChanged(-1);
        return;
    }
    if (QAbstractButton *b = m_group->button(index))
        b->setChecked(true);
}

void RadioGroup::onToggled(int id, bool checked)
{
    // Moving the selection toggles two buttons; only the one switched on counts.
    if (!checked || id == m_index)
        return;
    Q_EMIT itemIndexChanging(m_index, id);
    m_index = id;
    updateTabStop();
    Q_EMIT itemIndexChanged(id);
}

void RadioGroup::updateTabStop()
{
    const QAbstractButton *stop = tabStopButton();
    const QList<QAbstractButton *> buttons = m_group->buttons();
    // ClickFocus keeps the other buttons out of the Tab chain but still focusable by mouse.
    for (QAbstractButton *b : buttons)
        b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool RadioGroup::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (event->type() != QEvent::KeyPress || !button)
        return QGroupBox::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    int step = 0;
    if (key == Qt::Key_Right || key == Qt::Key_Down)
        step = 1;
    else if (key == Qt::Key_Left || key == Qt::Key_Up)
        step = -1;
    if (step == 0 || m_items.isEmpty())
        return QGroupBox::eventFilter(watched, event);
    const int count = int(m_items.size());
    // Wraps at both ends: with 3 items, Up on item 0 gives -1 % 3 = -1, then (-1 + 3) % 3 = 2.
    const int next = ((m_group->id(button) + step) % count + count) % count;
    if (QAbstractButton *target = m_group->button(next)) {
        target->setChecked(true);
        target->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

void RadioGroup::rebuild()
{
    const int previous = m_index;
    const QList<QAbstractButton *> old = m_group->buttons();
    for (QAbstractButton *b : old) {
        m_group->removeButton(b);
        delete b;
    }
    m_index = -1;
    auto *grid = static_cast<QGridLayout *>(layout());
    // Rounded up: 5 items in 2 columns make 3 rows, so item 3 lands at row 0, column 1.
    const int rows = (int(m_items.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < m_items.size(); ++i) {
        auto *b = new QRadioButton(m_items.at(i), this);
        b->setFont(font());
        m_group->addButton(b, i);
        b->installEventFilter(this);
        // Filled column by column, as the suite's radio groups are.
        grid->addWidget(b, rows > 0 ? i % rows : 0, rows > 0 ? i / rows : i);
    }
    if (previous >= 0 && previous < m_items.size()) {
        // Restoring the selection must not announce a change, so the group's signals are blocked
        // and m_index is set by hand.
        const QSignalBlocker block(m_group);
        m_group->button(previous)->setChecked(true);
        m_index = previous;
    }
    updateTabStop();
}
