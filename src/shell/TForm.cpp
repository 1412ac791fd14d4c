#include "shell/TForm.h"

#include <QMetaProperty>
#include <QShowEvent>

namespace {
TForm::EnvioPaginaVista &envioAtual()
{
    static TForm::EnvioPaginaVista envio;
    return envio;
}

// The first component of the window with one of the names, searched name by name.
QObject *editVinculo(QWidget *janela)
{
    const QList<QObject *> componentes = janela->findChildren<QObject *>();
    for (const QString &nome : TForm::NomesEditVinculo())
        for (QObject *c : componentes)
            if (c->objectName().compare(nome, Qt::CaseInsensitive) == 0)
                return c;
    return nullptr;
}
} // namespace

TForm::TForm(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
}

const QStringList &TForm::ClassesSemPaginaVista()
{
    // The suite's shared list also names windows of its other programs; only those that can
    // exist here matter.
    static const QStringList classes {
        QStringLiteral("TfrmAguardeVista"), QStringLiteral("TFrmFundo"), QStringLiteral("TFrmFundo2"),
        QStringLiteral("TFrmFundo3"), QStringLiteral("TFrmFundo4"), QStringLiteral("TFrmFundo5"),
        QStringLiteral("TForm1"),
    };
    return classes;
}

const QStringList &TForm::NomesEditVinculo()
{
    static const QStringList nomes {QStringLiteral("EDITVINCCOD"), QStringLiteral("EDTVC"), QStringLiteral("EDVINCOD"),
                                    QStringLiteral("EDVINCODIGO"), QStringLiteral("EDTVINCODIGO")};
    return nomes;
}

TForm::EnvioPaginaVista TForm::DefineEnvioPaginaVista(EnvioPaginaVista envio)
{
    EnvioPaginaVista anterior = std::move(envioAtual());
    envioAtual() = std::move(envio);
    return anterior;
}

void TForm::AplicaRegrasAoMostrar(QWidget *janela)
{
    if (!janela)
        return;
    const QString classe = QString::fromLatin1(janela->metaObject()->className());
    // Telemetry hook: page views for every window not excluded by class name.
    if (!ClassesSemPaginaVista().contains(classe) && envioAtual())
        envioAtual()(classe, classe);

    if (QObject *edit = editVinculo(janela)) {
        const QMetaObject *meta = edit->metaObject();
        const int i = meta->indexOfProperty("maxLength");
        if (i >= 0 && meta->property(i).isWritable())
            meta->property(i).write(edit, 4);
    }
}

void TForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        AplicaRegrasAoMostrar(this);
}
