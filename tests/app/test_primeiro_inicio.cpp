// Where the program finds its installation, run as a user runs it: from the build tree, or
// installed in a prefix (its desktop entry in <prefix>/share/applications). A Tavu.ini beside
// the program, or --pasta, always wins; an installed program without one reads the user's
// folder; with neither, the message names both places and how to name an installation.
#include "support/instalacaodemo.h"
#include "support/temppasta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {
// The build's program in a prefix of its own (a hard link: the same file; a copy across
// file systems).
class Prefixo {
public:
    explicit Prefixo(bool instalado)
    {
        QDir().mkpath(bin());
        QDir().mkpath(m_raiz.file(QStringLiteral("home/.config")));
        const QByteArray de = QFile::encodeName(QStringLiteral(VELSARO_BINARY));
        const QByteArray para = QFile::encodeName(programa());
        if (::link(de.constData(), para.constData()) != 0)
            QFile::copy(QStringLiteral(VELSARO_BINARY), programa());
        if (instalado) {
            QDir().mkpath(m_raiz.file(QStringLiteral("usr/share/applications")));
            QFile entrada(m_raiz.file(QStringLiteral("usr/share/applications/br.com.veltrana.Velsaro.desktop")));
            entrada.open(QIODevice::WriteOnly);
        }
    }
    QString bin() const { return m_raiz.file(QStringLiteral("usr/bin")); }
    QString programa() const { return bin() + QStringLiteral("/velsaro"); }
    QString iniPrograma() const { return bin() + QStringLiteral("/Tavu.ini"); }
    QString pastaUsuario() const { return m_raiz.file(QStringLiteral("home/.config/Veltrana/TAVU_8")); }
    QString iniUsuario() const { return pastaUsuario() + QStringLiteral("/Tavu.ini"); }

    SaidaVelsaro executa(const QStringList &args) const
    {
        QProcess p;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("HOME"), m_raiz.file(QStringLiteral("home")));
        ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), m_raiz.file(QStringLiteral("home/.config")));
        ambiente.remove(QStringLiteral("APPDATA"));
        ambiente.remove(QStringLiteral("USERDOMAIN"));
        p.setProcessEnvironment(ambiente);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(programa(), args);
        p.waitForFinished(120000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
    }

private:
    TempPasta m_raiz;
};

void copia(const QString &de, const QString &para)
{
    QDir().mkpath(QFileInfo(para).absolutePath());
    ASSERT_TRUE(QFile::copy(de, para)) << para.toStdString();
}

void escreveIniQuebrado(const QString &para)
{
    QDir().mkpath(QFileInfo(para).absolutePath());
    QFile f(para);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[TAVU]\r\nAno=2024\r\nCaminho_Base_Dados=/nao/existe/velsaro/\r\n");
}
} // namespace

TEST(PrimeiroInicio, OndeOProgramaAchaAInstalacao)
{
    const InstalacaoDemo demo;
    ASSERT_EQ(demo.criacao().status, 0) << demo.criacao().saida.toStdString();
    enum class Ini { Nenhum, Demo, Quebrado };
    struct Caso {
        const char *nome;
        bool instalado;
        Ini programa, usuario;
        bool pasta;   // --pasta names the demonstration
        int status;
    };
    const Caso casos[] = {
        {"ao lado do programa vence", true, Ini::Demo, Ini::Quebrado, false, 0},
        {"instalado: a do usuario", true, Ini::Nenhum, Ini::Demo, false, 0},
        {"--pasta vence a do usuario", true, Ini::Nenhum, Ini::Quebrado, true, 0},
        {"instalado sem nenhuma", true, Ini::Nenhum, Ini::Nenhum, false, 1},
        {"fora de um prefixo a do usuario nao vale", false, Ini::Nenhum, Ini::Demo, false, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const Prefixo prefixo(c.instalado);
        const auto poe = [&](Ini ini, const QString &para) {
            if (ini == Ini::Demo)
                copia(demo.tavuIni(), para);
            else if (ini == Ini::Quebrado)
                escreveIniQuebrado(para);
        };
        poe(c.programa, prefixo.iniPrograma());
        poe(c.usuario, prefixo.iniUsuario());
        QStringList args;
        if (c.pasta)
            args << QStringLiteral("--pasta") << demo.pasta();
        args << QStringLiteral("publicacoes");
        const SaidaVelsaro r = prefixo.executa(args);
        EXPECT_EQ(r.status, c.status) << r.saida.toStdString();
        if (c.status == 0)
            continue;
        if (c.instalado) {
            for (const QString &lugar : {prefixo.iniPrograma(), prefixo.iniUsuario(), QStringLiteral("--pasta")})
                EXPECT_TRUE(r.saida.contains(lugar)) << lugar.toStdString() << "\n" << r.saida.toStdString();
        } else {
            // The suite's own rule: the configuration beside the program, nowhere else.
            EXPECT_TRUE(r.saida.contains(QStringLiteral("O arquivo de configuração não foi encontrado: ") + prefixo.iniPrograma()))
                << r.saida.toStdString();
        }
    }
}
