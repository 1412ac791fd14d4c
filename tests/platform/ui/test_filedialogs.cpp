// The save and open dialogs as the program shows them: sizes, dates and kinds in the
// application's locale, columns wide enough for their headers, a proposed name.
#include "platform/ui/filedialogs.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Makes Brazilian Portuguese the default locale while the object lives. The previous locale is
// saved before the change and restored by the destructor, so a fatal assertion that leaves the
// test early does not pass the setting on to later tests.
class LocalidadeBrasileira {
public:
    LocalidadeBrasileira() : m_anterior(QLocale()) { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    ~LocalidadeBrasileira() { QLocale::setDefault(m_anterior); }

private:
    QLocale m_anterior;
};

TEST(DialogosDeArquivo, ListaNaLocalidadeDoProgramaEColunasLargas)
{
    // Set before the dialog exists, so that whatever it formats with the default locale is already
    // Brazilian.
    LocalidadeBrasileira brasil;
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("subpasta")));
    QFile arquivo(pasta.filePath(QStringLiteral("quadro.pdf")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    // This size does not come out as a whole number of kilobytes: 37550 / 1024 is about 36.67, so
    // the text needs a decimal separator.
    arquivo.write(QByteArray(37550, 'x'));
    arquivo.close();

    QFileDialog dialogo(nullptr, QStringLiteral("Salvar"), pasta.path());
    FileDialogs::prepare(dialogo);
    dialogo.show();
    // "treeView" is the object name Qt gives the detailed list of its own dialog; the native
    // dialog of a platform would have no such child.
    auto *vista = dialogo.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_NE(vista, nullptr);
    QAbstractItemModel *modelo = vista->model();
    // The folder's rows arrive from Qt's file watcher thread.
    auto linha = [&](const QString &nome) {
        const QModelIndex raiz = vista->rootIndex();
        for (int r = 0; r < modelo->rowCount(raiz); ++r)
            if (modelo->index(r, 0, raiz).data().toString() == nome)
                return r;
        return -1;
    };
    // Waits up to ten seconds for both entries. The row numbers are taken only afterwards, once
    // neither insertion can shift them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return linha(QStringLiteral("quadro.pdf")) >= 0 && linha(QStringLiteral("subpasta")) >= 0; }, 10000));
    const QModelIndex raiz = vista->rootIndex();
    const int pdf = linha(QStringLiteral("quadro.pdf"));
    const int sub = linha(QStringLiteral("subpasta"));
    // The columns are name 0, size 1, kind 2 and date 3.
    EXPECT_EQ(modelo->index(pdf, 1, raiz).data().toString(), QLocale().formattedDataSize(37550));
    // The line above compares with the default locale and would pass under any; the comma shows
    // that the Brazilian one is in force. The slash in the date does the same below.
    EXPECT_TRUE(modelo->index(pdf, 1, raiz).data().toString().contains(QLatin1Char(','))) << modelo->index(pdf, 1, raiz).data().toString().toStdString();
    EXPECT_EQ(modelo->index(sub, 2, raiz).data().toString(), QStringLiteral("Pasta"));
    const QDateTime quando = QFileInfo(arquivo).lastModified();
    EXPECT_EQ(modelo->index(pdf, 3, raiz).data().toString(), QLocale().toString(quando, QLocale::ShortFormat));
    EXPECT_TRUE(modelo->index(pdf, 3, raiz).data().toString().contains(QLatin1Char('/')));

    // No header is cut.
    QHeaderView *cabecalho = vista->header();
    for (int c = 0; c < cabecalho->count(); ++c) {
        const QString titulo = modelo->headerData(c, Qt::Horizontal).toString();
        // The section must exceed the title's text width by more than 16 pixels, which leaves room
        // for the margins around it.
        EXPECT_GT(cabecalho->sectionSize(c), cabecalho->fontMetrics().horizontalAdvance(titulo) + 16) << titulo.toStdString();
    }
}

TEST(DialogosDeArquivo, NomeDeArquivoSeguro)
{
    // The second case joins several rules: the outer spaces and the final dot go, the colon and
    // slash become hyphens, and the double space becomes one, giving "Receita- 1-2 (2024)".
    const struct {
        const char *texto;
        const char *nome;
    } casos[] = {{"Quadro 1 - 01/01/2024 a 31/03/2024", "Quadro 1 - 01-01-2024 a 31-03-2024"},
                 {"  Receita: 1/2  (2024). ", "Receita- 1-2 (2024)"},
                 {"a*b?c\"d<e>f|g", "a-b-c-d-e-f-g"}};
    for (const auto &c : casos)
        EXPECT_EQ(FileDialogs::safeFileName(QString::fromUtf8(c.texto)), QString::fromUtf8(c.nome)) << c.texto;
}

} // namespace
