/*
 * Switches the controls inside a window between edit and browse mode in one walk over all its
 * descendants. Abilita and Desabilita both go through muda, which tests each control's kind in a
 * fixed order and lets the first match decide. Controls of a kind it does not test keep their own
 * state.
 */
#include "reports/ModoEdicao.h"

#include "platform/ui/radiogroup.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolBar>
#include <QStyle>
#include <QToolButton>

namespace {
const QColor Cinza(0xE8, 0xE8, 0xE8);

int tag(const QWidget *w)
{
    // A widget without the property answers 0, so an untagged control takes the ordinary path.
    return w->property("tag").toInt();
}

void pinta(QWidget *w, bool habilitado)
{
    w->setEnabled(habilitado);
    QPalette p = w->palette();
    // The enabled colour comes from the style's standard palette, not from the widget's own, which
    // may still hold the grey of an earlier call.
    p.setColor(QPalette::Base, habilitado ? w->style()->standardPalette().color(QPalette::Base) : Cinza);
    w->setPalette(p);
}

// Buttons that end an edit, known by name in any letter case or by tag 99; muda enables them in
// edit mode and the other push buttons in browse mode.
bool botaoDeConfirmacao(const QPushButton *b)
{
    const QString nome = b->objectName();
    for (const char *n : {"btnOK", "btncancel", "btncancelar"})
        if (nome.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return tag(b) == 99;
}

void muda(QWidget *janela, bool edicao)
{
    const QList<QWidget *> controles = janela->findChildren<QWidget *>();
    for (QWidget *w : controles) {
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (qobject_cast<QComboBox *>(edit->parentWidget()))
                continue;   // the editor inside a combo box follows the combo box
            pinta(edit, tag(edit) == 99 ? !edicao : edicao);
        } else if (qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QComboBox *>(w)) {
            pinta(w, edicao);
        } else if (qobject_cast<RadioGroup *>(w)) {
            w->setEnabled(edicao);
        } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
            // Tag 1 takes a check box out of the switch: it stays as the window set it.
            if (tag(check) != 1)
                check->setEnabled(edicao);
        } else if (auto *rapido = qobject_cast<QToolButton *>(w)) {
            // The buttons of a tool bar are the window's commands, not speed buttons.
            if (qobject_cast<QToolBar *>(rapido->parentWidget()))
                continue;
            rapido->setEnabled(tag(rapido) == 99 ? !edicao : edicao);
        } else if (auto *botao = qobject_cast<QPushButton *>(w)) {
            // Command buttons with pictures (property "glifo") keep their state.
            if (botao->property("glifo").toBool())
                continue;
            botao->setEnabled(botaoDeConfirmacao(botao) ? edicao : !edicao);
        }
    }
}
} // namespace

void Abilita(QWidget *janela)
{
    muda(janela, true);
}

void Desabilita(QWidget *janela)
{
    muda(janela, false);
}
