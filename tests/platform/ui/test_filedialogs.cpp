// The save and open dialogs as the program shows them: sizes, dates and kinds in the
// application's locale, columns wide enough for their headers, a proposed name.
#include "platform/ui/filedialogs.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Changes the process-wide default locale for as long as the object lives. The destructor puts the
// old one back even when a failed ASSERT returns early, so later tests see the locale they started
// with.
class LocalidadeBrasileira {
public:
    // The member initialiser runs before the body, so m_anterior holds the default as it was
    // before the change.
    LocalidadeBrasileira() : m_anterior(QLocale()) { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    ~LocalidadeBrasileira() { QLocale::setDefault(m_anterior); }

private:
    QLocale m_anterior;
};

TEST(DialogosDeArquivo, ListaNaLocalidadeDoProgramaEColunasLargas)
{
    // Declared before the dialog, so the locale is set while the dialog is built and is still set
    // when QLocale() is used below to compute the expected texts.
    LocalidadeBrasileira brasil;
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("subpasta")));
    QFile arquivo(pasta.filePath(QStringLiteral("quadro.pdf")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    // With the default format of formattedDataSize, 37550 / 1024 is about 36.67, so the size has
    // decimals and must show the locale's separator.
    arquivo.write(QByteArray(37550, 'x'));
    arquivo.close();

    QFileDialog dialogo(nullptr, QStringLiteral("Salvar"), pasta.path());
    FileDialogs::prepare(dialogo);
    dialogo.show();
    // "treeView" is the object name of the detail list inside Qt's own file dialog; a native
    // dialog would have no such child.
    auto *vista = dialogo.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_NE(vista, nullptr);
    QAbstractItemModel *modelo = vista->model();
    // The folder's rows arrive from Qt's file watcher thread.
    auto linha = [&](const QString &nome) {
        // The root index is asked for anew at each call, because the lambda is polled while the
        // model is still loading.
        const QModelIndex raiz = vista->rootIndex();
        for (int r = 0; r < modelo->rowCount(raiz); ++r)
            if (modelo->index(r, 0, raiz).data().toString() == nome)
                return r;
        return -1;
    };
    // Waits up to 10 seconds for both entries, running the event loop meanwhile. The row numbers
    // are taken only afterwards, since a row that arrives later can shift the others.
    ASSERT_TRUE(QTest::qWaitFor([&] { return linha(QStringLiteral("quadro.pdf")) >= 0 && linha(QStringLiteral("subpasta")) >= 0; }, 10000));
    const QModelIndex raiz = vista->rootIndex();
    const int pdf = linha(QStringLiteral("quadro.pdf"));
    const int sub = linha(QStringLiteral("subpasta"));
    EXPECT_EQ(modelo->index(pdf, 1, raiz).data().toString(), QLocale().formattedDataSize(37550));
    // The comparison above would also hold if both sides used another locale; the comma shows that
    // the Brazilian one is in effect.
    EXPECT_TRUE(modelo->index(pdf, 1, raiz).data().toString().contains(QLatin1Char(','))) << modelo->index(pdf, 1, raiz).data().toString().toStdString();
    EXPECT_EQ(modelo->index(sub, 2, raiz).data().toString(), QStringLiteral("Pasta"));
    const QDateTime quando = QFileInfo(arquivo).lastModified();
    EXPECT_EQ(modelo->index(pdf, 3, raiz).data().toString(), QLocale().toString(quando, QLocale::ShortFormat));
    EXPECT_TRUE(modelo->index(pdf, 3, raiz).data().toString().contains(QLatin1Char('/')));

    // No header is cut.
    QHeaderView *cabecalho = vista->header();
    for (int c = 0; c < cabecalho->count(); ++c) {
        const QString titulo = modelo->headerData(c, Qt::Horizontal).toString();
        EXPECT_GT(cabecalho->sectionSize(c), cabecalho->fontMetrics().horizontalAdvance(titulo) + 16) << titulo.toStdString();
    }
}

TEST(DialogosDeArquivo, NomeDeArquivoSeguro)
{
    // In the second case the colon and the slash become hyphens, the double space shrinks to one,
    // and the outer spaces and the final dot go.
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

namespace {
// Answers the modal windows as they come: each step gets the window open at that moment.
void responde(std::function<void(QWidget *)> passo)
{
    // Tries again every 50 ms until a modal window is up, then runs the step once. The lambda
    // keeps its own copy of the step, because responde returns long before the timer fires.
    QTimer::singleShot(50, [passo] {
        QWidget *janela = QApplication::activeModalWidget();
        if (!janela) {
            responde(passo);
            return;
        }
        passo(janela);
    });
}
} // namespace

// A name typed without its suffix is the file of the filter's suffix: replacing it is asked
// (and the answer kept), and the folder saved to is proposed the next time.
TEST(DialogosDeArquivo, SubstituirArquivoDigitadoSemSufixoPerguntaELembraAPasta)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QFile antigo(pasta.filePath(QStringLiteral("antigo.csv")));
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.close();
    const QString filtro = QStringLiteral("Arquivo CSV (*.csv)");
    EXPECT_EQ(FileDialogs::filterSuffix(filtro), QStringLiteral("csv"));
    EXPECT_EQ(FileDialogs::filterSuffix(QStringLiteral("Todos (*)")), QString());
    EXPECT_EQ(FileDialogs::withSuffix(QStringLiteral("/x/a"), QStringLiteral("csv")), QStringLiteral("/x/a.csv"));
    EXPECT_EQ(FileDialogs::withSuffix(QStringLiteral("/x/a.CSV"), QStringLiteral("csv")), QStringLiteral("/x/a.CSV"));

    // The refusal goes first; both rounds meet the same existing antigo.csv.
    for (const bool substitui : {false, true}) {
        SCOPED_TRACE(substitui);
        bool perguntou = false;
        // Armed before askSaveFileName, which blocks in the dialog's own event loop; the step runs
        // from inside that loop.
        responde([&](QWidget *janela) {
            auto *dialogo = qobject_cast<QFileDialog *>(janela);
            ASSERT_TRUE(dialogo);
            dialogo->setDirectory(pasta.path());
            auto *nome = dialogo->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(nome);
            nome->setText(QStringLiteral("antigo"));
            // Armed before accept for the same reason: the question blocks until it is answered.
            // dialogo is captured by value because it is a local of the outer step, while the
            // other captures outlive both.
            responde([&, dialogo](QWidget *pergunta) {
                auto *caixa = qobject_cast<QMessageBox *>(pergunta);
                ASSERT_TRUE(caixa);
                perguntou = true;
                caixa->button(substitui ? QMessageBox::Yes : QMessageBox::No)->click();
                // After a No the file dialog has to be dismissed as well, or askSaveFileName would
                // not return. With dialogo as context, the timer is dropped if the dialog is gone
                // first.
                if (!substitui)
                    QTimer::singleShot(50, dialogo, &QDialog::reject);
            });
            // accept is protected in QFileDialog, so it is called by name through the meta-object;
            // the direct connection runs it at once.
            QMetaObject::invokeMethod(dialogo, "accept", Qt::DirectConnection);
        });
        const QString escolhido = FileDialogs::askSaveFileName(nullptr, QStringLiteral("Salvar os lançamentos"), QString(), filtro);
        EXPECT_TRUE(perguntou);
        // The typed "antigo" comes back as the full path of antigo.csv after a Yes, and as an
        // empty name after a No.
        EXPECT_EQ(escolhido, substitui ? QFileInfo(antigo).absoluteFilePath() : QString());
    }

    // The next time the dialog opens on that folder.
    QString aberta;
    responde([&](QWidget *janela) {
        auto *dialogo = qobject_cast<QFileDialog *>(janela);
        ASSERT_TRUE(dialogo);
        // Read as soon as the dialog is up, before anything in the test sets a folder on it.
        aberta = dialogo->directory().absolutePath();
        dialogo->reject();
    });
    // The proposed name carries no folder, so the starting folder has to come from the earlier
    // save.
    FileDialogs::askSaveFileName(nullptr, QStringLiteral("Salvar os lançamentos"), QStringLiteral("novo.csv"), filtro);
    EXPECT_EQ(aberta, QDir(pasta.path()).absolutePath());
}
