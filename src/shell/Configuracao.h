#pragma once
// The suite's configuration file and the locations derived from it.
#include "data/TFDConnection.h"

#include <QList>
#include <QString>
#include <functional>

// The folder that stands for the executable's folder in every configuration lookup:
// the executable's own folder unless the option --pasta named another.
QString PastaExecutavel();
void DefinePastaExecutavel(const QString &pasta);

// The folder (ending with a separator) in which the configuration file `Arquivo` is to
// be opened: the executable's folder, or the per-user copy on terminal-services installs.
QString PastaIni(const QString &Arquivo, bool ForcaCopia);

// The full path of the suite's "Tavu.ini" as PastaIni finds it.
QString CaminhoTavuIni();
// One value of the suite's configuration file.
QString LeConfiguracao(const QString &secao, const QString &chave, const QString &padrao);
void GravaConfiguracao(const QString &secao, const QString &chave, const QString &valor);

// The location for a path kind ("B", "BA"[n], "D", "DA"[n], "RTM"), ending with a separator.
QString CaminhoBase(const QString &Tipo);

// True when a fresh connection to the database file opens.
bool TestaConexao(const QString &Arquivo, const QString &Tipo);

// The same test, saying where it looked and why the database did not open.
struct ResultadoTesteConexao {
    bool abriu = false;
    QString local;        // the database string tried (a server's string or a local file)
    bool arquivoLocal = false;  // `local` is a file of this machine
    bool existe = false;  // for a local file: it is there
    QString motivo;       // in Portuguese; empty when it opened or the file is missing
    bool danificado = false;  // a local file that is there but whose content the engine cannot read
};
ResultadoTesteConexao TestaConexaoDetalhado(const QString &Arquivo, const QString &Tipo);
// Whether the engine's words on a file that did not open say its content is damaged.
bool ConteudoDanificado(const QString &textoMotor);
// The reason, in Portuguese, for the engine's words on a database that did not open.
QString MotivoFalhaAbertura(const QString &textoMotor);
// The start-up message for a database that did not open: the suite's sentence, then a
// line with the path tried and, for a file that is there, the reason. A damaged file is
// not "não encontrada": the message says it is damaged and what to do.
QString MensagemBaseNaoEncontrada(const ResultadoTesteConexao &resultado);

QString LeVariavelAmbiente(const QString &Nome);

// "major.minor.release.build" of the running program.
QString VersaoPrograma();

// The suite's database user and password: settings of the deployment (section
// "VELSARO" of the configuration file), with the suite's usual values as defaults.
QString UsuarioBanco();
QString SenhaBanco();
// The configured user and password for the database `banco`.
AcessoBanco AcessoSuite(const QString &banco);
// How long (seconds) a statement waits on a row that another session holds before it gives
// up: [VELSARO] EsperaBloqueio, 0 without limit.
constexpr int kEsperaBloqueioPadrao = 30;
int EsperaBloqueio();
// How long (seconds) a connect waits for the database server to answer before it gives up:
// [VELSARO] EsperaConexao; a value that is not a whole number above 0 keeps the default.
int EsperaConexao();

// The file name of the year's database ("TAVU" + year + ".FDB").
QString NomeArquivoBase(const QString &ano);
// The year's database as every connection of the program opens it: the location of path
// kind "B" and the file of year "Ano" (section "TAVU"); `anosAntes` years back for the
// kind "BA". Throws as ConfereConfiguracao does.
QString CaminhoBaseDoAno(int anosAntes = 0);

// Throws Error, in Portuguese and saying what to fix, unless the configuration file reads
// and names the folder of the databases ("Caminho_Base_Dados") from the root, as this
// machine (no server) or the server sees it: a path without a root would name a file of
// whatever folder the program happened to be started from.
void ConfereConfiguracao();

// Where the exercises' folders ARQ<year> stand: as the connections name them (behind the
// server's "host:" when there is one) and as this machine sees them, each with its separator.
struct PastasDosBancos {
    QString conexao;
    QString separadorConexao;
    QString local;
    QString separadorLocal;
    // The folder of `ano`, ending with its separator.
    QString doAno(int ano) const;
    QString localDoAno(int ano) const;
};

// One exercise's database beside the current one.
struct BancoExercicio {
    int ano = 0;
    QString banco;     // as every connection opens it
    QString arquivo;   // the same file as this machine sees it
};

// The installation a run works on, resolved once from the configuration file.
struct Instalacao {
    QString pasta;          // the folder standing for the executable's (ends with "/")
    QString configuracao;   // its configuration file
    QString servidor;       // "Servidor": empty for a database of this machine
    QString banco;          // the year's database as every connection opens it
    int ano = 0;            // the current exercise ("Ano")
    PastasDosBancos pastas;
    // The earlier exercises whose folders ARQ<year> stand beside the current one's, oldest
    // first (a folder whose database is missing is listed too). Empty when this machine does
    // not see the folders.
    QList<BancoExercicio> exerciciosAnteriores() const;
};
// Throws Error (ConfereConfiguracao) when the configuration cannot serve.
Instalacao ResolveInstalacao();

// Registers with the file door the files of the installation in use that no output may
// overwrite: the year's database and the earlier exercises' (as the server and as this
// machine see them) and the configuration file. Run once the installation is known (start-up, headless commands).
void RegistraArquivosEmUso(const Instalacao &instalacao);
// The file name alone of that database.
QString ArquivoBaseDoAno(int anosAntes = 0);

// The key of the suite's text cipher with which the user table SENHA keeps user codes and
// permissions: setting "ChaveCifra" of section "VELSARO", the suite's usual key by default.
QString ChaveCifra();
