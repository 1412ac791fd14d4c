/*
 * Lets the user pick the source of the Quadro 2 forecast and keeps it as one letter in the
 * configuration file. Each time the program shows the dialog, the stored letter is loaded into the
 * radio group through ItemDoValor, so a choice that was cancelled does not come back. Only
 * btnSairClick writes, turning the item into its letter with ValorDoItem before it accepts.
 */
#include "shell/UParametros.h"

#include "platform/report/reportfonts.h"
#include "shell/Configuracao.h"
#include "platform/ui/gradientpanel.h"
#include "platform/ui/radiogroup.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// FormShow reads and btnSairClick writes under this same section and key; changing either name
// leaves values already stored unread.
const QString kSecao = QStringLiteral("QUILBERA");
const QString kChave = QStringLiteral("QUADRO2");
} // namespace

// The comparison is exact: "O" gives item 0, while "C", but also a lower-case "o", gives item 1.
int TfrmParamentros::ItemDoValor(const QString &valor)
{
    // An absent or empty value and "O" show the budget; anything else the schedule.
    return valor.isEmpty() || valor == QLatin1String("O") ? 0 : 1;
}

QString TfrmParamentros::ValorDoItem(int item)
{
    // An index other than 1, including the -1 of no selection, is stored as "O", so one of the two
    // letters is always written.
    return item == 1 ? QStringLiteral("C") : QStringLiteral("O");
}

TfrmParamentros::TfrmParamentros(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      pnTitulo(new GradientPanel(this)),
      rgPrevisao(new RadioGroup(this)),
      btnSair(new QPushButton(QStringLiteral("Sair"), this)),
      btnCancelar(new QPushButton(QStringLiteral("Cancelar"), this))
{
    setObjectName(QStringLiteral("frmParamentros"));
    setWindowTitle(QStringLiteral("Parâmetros"));
    QFont tahoma(ReportFonts::installedFamily(QStringLiteral("Tahoma")));
    tahoma.setPointSize(8);
    setFont(tahoma);
    setFixedSize(360, 190);

    pnTitulo->setObjectName(QStringLiteral("pnTitulo"));
    pnTitulo->setText(QStringLiteral("Parâmetro para o Quadro 2"));
    pnTitulo->setColors(QColor(0x40, 0x80, 0x80), QColor(0x53, 0xA6, 0xA7));
    pnTitulo->setTextColor(QColor(0xC0, 0xDC, 0xC0));
    QFont titulo = tahoma;
    titulo.setPixelSize(15);
    titulo.setBold(true);
    pnTitulo->setFont(titulo);
    pnTitulo->setFixedHeight(40);

    rgPrevisao->setObjectName(QStringLiteral("rgPrevisao"));
    rgPrevisao->setTitle(QStringLiteral(" Valores da Previsão "));
    rgPrevisao->setItems({QStringLiteral("por Orçamento"), QStringLiteral("por Cronograma de Arrecadação")});
    // Only a starting state: FormShow replaces it with the stored choice when the dialog is shown.
    rgPrevisao->setItemIndex(0);

    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setMinimumSize(90, 28);
    btnSair->setDefault(true);
    connect(btnSair, &QPushButton::clicked, this, &TfrmParamentros::btnSairClick);
    btnSair->setToolTip(QStringLiteral("Grava a origem da previsão escolhida e fecha."));
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setMinimumSize(90, 28);
    btnCancelar->setAutoDefault(false);
    btnCancelar->setToolTip(QStringLiteral("Fecha sem mudar a configuração gravada (também Esc)."));
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    rgPrevisao->setToolTip(QStringLiteral("De onde o Quadro 2 tira a previsão: do orçamento ou do cronograma de arrecadação."));

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnSair);
    botoes->addWidget(btnCancelar);
    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(10, 8, 10, 10);
    corpo->addWidget(rgPrevisao);
    corpo->addStretch(1);
    corpo->addLayout(botoes);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnTitulo);
    layout->addLayout(corpo, 1);
}

void TfrmParamentros::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Reloading then would throw away a choice not yet saved.
    if (!event->spontaneous()) {
        FormShow();
        // Centres on the area free of taskbars. With 1920 x 1040 available from the origin, the
        // centre (959, 519) less the dialog's own (179, 94) puts it at (780, 425).
        if (const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen())
            move(s->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void TfrmParamentros::FormShow()
{
    rgPrevisao->setItemIndex(ItemDoValor(LeConfiguracao(kSecao, kChave, QString())));
}

void TfrmParamentros::btnSairClick()
{
    // Written before accept, so an exception raised while storing leaves the dialog open.
    GravaConfiguracao(kSecao, kChave, ValorDoItem(rgPrevisao->itemIndex()));
    accept();
}
