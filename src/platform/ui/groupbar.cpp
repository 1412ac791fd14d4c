/*
 * Stacks caption buttons and bodies in a vertical layout that ends in a stretch, and shows one
 * body at a time. addGroup creates a pair and opens the first one; caption clicks go to openGroup,
 * which switches visibility and reports a change. Colours are reapplied whenever a group is added.
 */
#include "platform/ui/groupbar.h"

#include <QToolButton>
#include <QVBoxLayout>

GroupBar::GroupBar(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(1, 1, 1, 1);
    m_layout->setSpacing(1);
    m_layout->addStretch(1);
    setAutoFillBackground(true);
    applyColors();
}

int GroupBar::addGroup(const QString &caption)
{
    auto *button = new QToolButton(this);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(24);
    button->setCursor(Qt::PointingHandCursor);
    auto *body = new QWidget(this);
    body->setAutoFillBackground(true);
    const int index = int(m_groups.size());
    // Captions and bodies go before the closing stretch, in order.
    m_layout->insertWidget(m_layout->count() - 1, button);
    // Inserting at count() - 1 keeps the stretch last: with the stretch alone the caption takes 0
    // and the body, count now being 2, takes 1. The stretch factor lets an open body grow.
    m_layout->insertWidget(m_layout->count() - 1, body, 1);
    m_groups.append({button, body});
    // Groups are only ever appended, so the captured index stays right.
    connect(button, &QToolButton::clicked, this, [this, index] { openGroup(index); });
    applyColors();
    if (m_open < 0)
        openGroup(index);
    else
        body->hide();
    return index;
}

QWidget *GroupBar::groupBody(int index) const
{
    return index >= 0 && index < m_groups.size() ? m_groups.at(index).body : nullptr;
}

QToolButton *GroupBar::groupCaption(int index) const
{
    return index >= 0 && index < m_groups.size() ? m_groups.at(index).caption : nullptr;
}

void GroupBar::openGroup(int index)
{
    if (index < 0 || index >= m_groups.size())
        return;
    // Visibility is set even when the group is already open, but the signal is sent only when the
    // index changes; clicking an open caption does not close it.
    for (int i = 0; i < m_groups.size(); ++i)
        m_groups.at(i).body->setVisible(i == index);
    const bool changed = m_open != index;
    m_open = index;
    if (changed)
        Q_EMIT groupOpened(index);
}

void GroupBar::setColors(const QColor &bar, const QColor &captionBackground, const QColor &captionText, const QColor &body)
{
    m_bar = bar;
    m_captionBackground = captionBackground;
    m_captionText = captionText;
    m_body = body;
    applyColors();
}

void GroupBar::applyColors()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, m_bar);
    setPalette(pal);
    for (const Group &g : m_groups) {
        g.caption->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; border: 1px solid %3; padding: 3px; }")
                                     .arg(m_captionBackground.name(), m_captionText.name(), m_captionBackground.darker(130).name()));
        QPalette bodyPal = g.body->palette();
        bodyPal.setColor(QPalette::Window, m_body);
        g.body->setPalette(bodyPal);
    }
}
