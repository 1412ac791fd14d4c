// The scratch file: what is written is read back at any offset, across its buffer and in
// pieces larger than it, and it leaves no name in the temporary folder.
#include "platform/errors.h"
#include "platform/files/scratchfile.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace {
// Points the temporary folder at `pasta` while it lives.
class PastaTemporaria {
public:
    explicit PastaTemporaria(const QString &pasta) : m_antes(qgetenv("TMPDIR")) { qputenv("TMPDIR", QFile::encodeName(pasta)); }
    ~PastaTemporaria() { qputenv("TMPDIR", m_antes); }

private:
    QByteArray m_antes;
};
} // namespace

TEST(ScratchFile, LeOQueEscreveuSemDeixarNomeNaPasta)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const PastaTemporaria tmp(pasta.path());
    std::vector<qint64> numeros(300000);
    std::iota(numeros.begin(), numeros.end(), qint64(-7));
    {
        ScratchFile arquivo;
        // Small pieces (through the buffer), then one larger than the buffer.
        for (size_t i = 0; i < 1000; ++i)
            arquivo.append(&numeros[i], sizeof(qint64));
        arquivo.append(&numeros[1000], (numeros.size() - 1000) * sizeof(qint64));
        EXPECT_EQ(arquivo.size(), qint64(numeros.size() * sizeof(qint64)));
        arquivo.flush();
        EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
        for (const size_t inicio : {size_t(0), size_t(999), size_t(1000), size_t(123457), numeros.size() - 3}) {
            qint64 lidos[3] = {};
            arquivo.read(qint64(inicio * sizeof(qint64)), lidos, sizeof lidos);
            for (size_t k = 0; k < 3; ++k)
                EXPECT_EQ(lidos[k], numeros[inicio + k]) << inicio;
        }
        // Past its end: an error, never bytes that were not written.
        qint64 alem = 0;
        EXPECT_THROW(arquivo.read(arquivo.size(), &alem, sizeof alem), Error);
    }
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
}

TEST(ScratchFile, PastaTemporariaQueNaoExisteEErro)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString ausente = pasta.filePath(QStringLiteral("nao-existe"));
    const PastaTemporaria tmp(ausente);
    try {
        ScratchFile arquivo;
        FAIL() << "uma pasta temporária que não existe aceitou o arquivo";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("arquivo temporário"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(ausente)) << e.message().toStdString();
    }
}
