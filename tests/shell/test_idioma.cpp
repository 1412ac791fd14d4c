// Qt's own dialogs and the calendar speak Brazilian Portuguese, whatever the environment says.
#include "ambiente.h"

#include "shell/Inicializacao.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(Idioma, DialogosDoQtECalendarioEmPortugues)
{
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(AplicaIdiomaPortugues());
    EXPECT_EQ(QLocale().name(), QStringLiteral("pt_BR"));
    EXPECT_EQ(QLocale().monthName(3), QStringLiteral("março"));
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));

    QDialogButtonBox botoes(QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    EXPECT_EQ(botoes.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(botoes.button(QDialogButtonBox::Save)->text(), QStringLiteral("Salvar"));
    EXPECT_EQ(botoes.button(QDialogButtonBox::Open)->text(), QStringLiteral("Abrir"));

    QCalendarWidget calendario;
    EXPECT_EQ(calendario.locale().name(), QStringLiteral("pt_BR"));
    // Words of the file dialogs that Qt's catalogue lacks.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"), QStringLiteral("Pasta"));
    // A second call changes nothing and still answers true.
    EXPECT_TRUE(AplicaIdiomaPortugues());
}
